#pragma once

#include <QObject>

class QWidget;

// While it lives, what the user does with mouse and keys reaches no window but the one
// allowed (and its children): no command can start meanwhile.
class TInputBlock : public QObject
{
  public:
    explicit TInputBlock(const QWidget* allowed);
    ~TInputBlock() override;

  protected:
    bool eventFilter(QObject* target, QEvent* event) override;

  private:
    bool Allowed(QObject* target) const;

    const QWidget* allowed_;
};
