#pragma once

#include <QComboBox>

// A box whose closed field shows as much of its entry as its width holds, ending in "…" where
// the entry is cut (a plain box cuts the text off at its edge, mid-letter). Its list, its value
// for assistive technology and its tip stay whole.
class TElidedComboBox : public QComboBox
{
    Q_OBJECT

  public:
    explicit TElidedComboBox(QWidget* parent = nullptr);

    // The text the closed field shows.
    QString ShownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
