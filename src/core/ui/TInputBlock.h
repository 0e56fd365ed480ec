#pragma once

#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

// While it lives, what the user does with mouse and keys reaches no window but the one
// allowed (and its children), and the boxes that open meanwhile: no command can start, and an
// error box or question shown during the wait can be answered. The keys typed into one other
// window, when one is named, are kept instead of lost, to be given back in the order typed.
class TInputBlock : public QObject
{
  public:
    explicit TInputBlock(const QWidget* allowed, QWidget* keepKeysOf = nullptr);
    ~TInputBlock() override;

    // Hands the kept keys to the window they were typed into (its focused control takes
    // them, as typed keys); the block lets them through.
    void GiveBackKeys();
    // Whether a box opened during the block is still up: the user is answering it.
    bool BoxOpen() const;

  protected:
    bool eventFilter(QObject* target, QEvent* event) override;

  private:
    bool Allowed(QObject* target) const;
    bool KeepsKeysOf(QObject* target) const;
    static bool Within(const QWidget* window, QObject* target);

    const QWidget* allowed_;
    std::vector<QPointer<QWidget>> opened_;
    QPointer<QWidget> keepKeysOf_;
    std::vector<std::unique_ptr<QKeyEvent>> kept_;
    bool givingBack_ = false;
};
