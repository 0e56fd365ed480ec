#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

// While it lives, what the user does with mouse and keys reaches no window but the one
// allowed (and its children), and the boxes that open meanwhile: no command can start, and an
// error box or question shown during the wait can be answered. The keys typed into one other
// window, when one is named, are kept instead of lost, to be given back in the order typed; an
// Esc typed there does what onEscape does instead (cancels the wait), when it is set.
class TInputBlock : public QObject
{
  public:
    explicit TInputBlock(const QWidget* allowed, QWidget* keepKeysOf = nullptr,
                         std::function<void()> onEscape = {});
    ~TInputBlock() override;

    // Hands the kept keys to the window they were typed into (its focused control takes
    // them, as typed keys); the block lets them through. A key given back may start a wait of
    // its own: the keys kept by that wait's block follow those still to be given back here,
    // in the order typed.
    void GiveBackKeys();
    // Whether a box opened during the block is still up: the user is answering it.
    bool BoxOpen() const;

  protected:
    bool eventFilter(QObject* target, QEvent* event) override;

  private:
    bool Allowed(QObject* target) const;
    bool KeepsKeysOf(QObject* target) const;
    static bool Within(const QWidget* window, QObject* target);

    // A key kept, and the block that kept it.
    struct TKept {
        const TInputBlock* Block;
        QPointer<QWidget> Window;
        std::unique_ptr<QKeyEvent> Key;
    };
    // Every block's kept keys, in the order typed.
    static std::deque<TKept>& Kept();

    const QWidget* allowed_;
    std::vector<QPointer<QWidget>> opened_;
    QPointer<QWidget> keepKeysOf_;
    std::function<void()> onEscape_;
    bool givingBack_ = false;
};
