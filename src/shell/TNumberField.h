#pragma once

#include <QLineEdit>

// A field for a whole number: typing keeps digits only, the Up and Down keys and the mouse
// wheel step the number within its range. What was typed stays as typed, empty or out of
// range included, for whoever reads it to judge.
class TNumberField : public QLineEdit
{
    Q_OBJECT

  public:
    explicit TNumberField(QWidget* parent = nullptr);

    void SetRange(int min, int max);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void Step(int steps);

    int min_ = 0;
    int max_ = 99;
};
