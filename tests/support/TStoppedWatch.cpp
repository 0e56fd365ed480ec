/*
 * A 50 ms timer drives Tick, which cancels each newly exposed running box with a click, clicks
 * Disconnect once when that box later offers it enabled, and times how long each box stays after
 * Cancel. Shown describes the current box for failure messages.
 */
#include "support/TStoppedWatch.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

#include "support/ScreenClick.h"
#include "support/TWaitWatch.h"

TStoppedWatch::TStoppedWatch(const QElapsedTimer& command, std::function<void()> disconnected)
    : command_(command), disconnected_(std::move(disconnected))
{
    ticker_.setInterval(50);
    QObject::connect(&ticker_, &QTimer::timeout, [this] { Tick(); });
    ticker_.start();
}

TStoppedWatch::~TStoppedWatch()
{
    ticker_.stop();
}

void TStoppedWatch::Tick()
{
    ++Ticks;
    QWidget* shown = ShownRunningBox();
    // A timed Cancel whose box is gone or replaced ends here, and invalidating the clock counts
    // each box once.
    if (cancelled_.isValid() && (!box_ || shown != box_)) {
        CancelToBackMs.push_back(cancelled_.elapsed());
        cancelled_.invalidate();
    }
    // A box not yet drawn on screen is left alone, as a user could not click it.
    if (!shown || !shown->windowHandle() || !shown->windowHandle()->isExposed())
        return;
    auto* button = shown->findChild<QPushButton*>("btnCancel");
    // A new box: its Disconnect flag is reset, and the first box records its arrival; first seen
    // at Ticks 7, TicksBeforeBox is 6.
    if (shown != box_) {
        box_ = shown;
        disconnectClicked_ = false;
        if (++Boxes == 1) {
            FirstBoxMs = command_.elapsed();
            TicksBeforeBox = Ticks - 1;
        }
        ASSERT_EQ(button->text(), "Cancel");
        cancelled_.start();
        ScreenClick::Click(button);
        return;
    }
    // Disconnect is clicked at most once per box, and only once enabled.
    if (!disconnectClicked_ && button->text() == "Disconnect" && button->isEnabled()) {
        disconnectClicked_ = true;
        ++Disconnects;
        ScreenClick::Click(button);
        disconnected_();
    }
}

std::string TStoppedWatch::Shown()
{
    QWidget* box = ShownRunningBox();
    if (!box)
        return "no running box";
    std::string shown = "running box:";
    // Only visible labels are listed, each quoted.
    for (const QLabel* label : box->findChildren<QLabel*>())
        if (label->isVisible())
            shown += " \"" + label->text().toStdString() + "\"";
    const auto* button = box->findChild<QPushButton*>("btnCancel");
    shown += " [" + button->text().toStdString() + (button->isEnabled() ? "]" : ", disabled]");
    return shown;
}
