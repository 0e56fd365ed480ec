#include "core/ui/TProgressWait.h"

#include <limits>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

#include "core/TScopeExit.h"
#include "core/settings/TConfig.h"
#include "core/ui/TInputBlock.h"
#include "core/ui/TQuitRequest.h"

namespace
{
constexpr int Steps = 1000;

struct TPace {
    int ShowBoxAfterMs = TProgressWait::ShowBoxAfterMs;
    int SliceMs = TProgressWait::SliceMs;
};

TPace& Pace()
{
    static TPace pace;
    return pace;
}

int& RunningCount()
{
    static int running = 0;
    return running;
}
} // namespace

bool TProgressWait::Running()
{
    return RunningCount() > 0;
}

void TProgressWait::SetPace(int showBoxAfterMs, int sliceMs)
{
    Pace() = {showBoxAfterMs, sliceMs};
}

bool TProgressWait::Run(const QString& what, const std::function<bool()>& step,
                        const std::function<double()>& share)
{
    const QPointer<QWidget> owner = QApplication::activeWindow();
    QProgressDialog box(what, "Cancel", 0, Steps, owner);
    box.setWindowTitle(QString::fromStdString(TConfig::ApplicationTitle));
    box.setWindowModality(Qt::ApplicationModal);
    box.setAutoClose(false);
    box.setAutoReset(false);
    // The box comes when this wait says, not when the dialog's own estimate does.
    box.setMinimumDuration(std::numeric_limits<int>::max());
    box.reset();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    ++RunningCount();
    const TScopeExit cursor([] {
        --RunningCount();
        QApplication::restoreOverrideCursor();
    });
    TInputBlock block(&box);
    QElapsedTimer started;
    started.start();
    bool more = true;
    bool shown = false;
    while (more && !box.wasCanceled() && !TQuitRequest::Pending()) {
        // Parts for a slice of time, then the program's own events: steps of a few
        // milliseconds each followed by a round of the event loop spent most of the time there.
        QElapsedTimer slice;
        slice.start();
        do
            more = step();
        while (more && slice.elapsed() < Pace().SliceMs);
        if (!shown && more && started.elapsed() >= Pace().ShowBoxAfterMs) {
            box.show();
            shown = true;
        }
        if (shown)
            box.setValue(int(share() * Steps));
        QApplication::processEvents();
    }
    // The window the work was asked for in takes the keys again, the box closed by its Cancel
    // too.
    if (shown) {
        box.hide();
        if (owner)
            owner->activateWindow();
    }
    return !more;
}
