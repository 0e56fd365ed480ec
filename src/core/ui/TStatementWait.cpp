#include "core/ui/TStatementWait.h"

#include <atomic>
#include <exception>
#include <thread>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "core/Exception.h"
#include "core/access/IBaseQuery.h"
#include "core/data/TDataSet.h"
#include "core/ui/TInputBlock.h"
#include "core/ui/TRunningBox.h"

namespace
{

// Keeps the busy cursor up for one wait.
class TWaitCursor
{
  public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// Keeps a data set's views told nothing for one wait (no data set: nothing to hold).
class TControlsHeld
{
  public:
    explicit TControlsHeld(TDataSet* data) : data_(data)
    {
        if (data_)
            data_->DisableControls();
    }
    ~TControlsHeld()
    {
        if (data_)
            data_->EnableControls();
    }
    TControlsHeld(const TControlsHeld&) = delete;
    TControlsHeld& operator=(const TControlsHeld&) = delete;

  private:
    TDataSet* data_;
};

} // namespace

bool& TStatementWait::Active()
{
    static bool active = false;
    return active;
}

bool TStatementWait::Running()
{
    return Active();
}

void TStatementWait::Run(const std::function<void()>& work, const std::function<void()>& cancel)
{
    Run(work, cancel, nullptr);
}

void TStatementWait::Run(const std::function<void()>& work, const std::function<void()>& cancel,
                         QWidget* keysFor)
{
    Run(work, cancel, keysFor, {});
}

void TStatementWait::Run(const std::function<void()>& work, const std::function<void()>& cancel,
                         QWidget* keysFor, const std::function<QString()>& progress)
{
    if (!qApp || QThread::currentThread() != qApp->thread() || Active()) {
        work();
        return;
    }
    Active() = true;
    QElapsedTimer started;
    started.start();
    TWaitCursor cursor;
    const QPointer<QWidget> owner = QApplication::activeWindow();
    TRunningBox box(owner, cancel);
    box.SetProgress(progress);
    // Keys kept for a window must reach it while the box is up: the box neither takes the
    // keyboard nor blocks that window (the input block keeps commands out), and is cancelled
    // with the mouse.
    if (keysFor) {
        box.setWindowModality(Qt::NonModal);
        box.setAttribute(Qt::WA_ShowWithoutActivating);
    }
    TInputBlock block(&box, keysFor);
    QEventLoop loop;
    std::atomic<bool> done = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer::singleShot(ShowBoxAfterMs, &box, [&] { box.Start(started); });
    if (!done)
        loop.exec();
    worker.join();
    Active() = false;
    // The window the user ran the statement from takes the keys again.
    if (box.isVisible() && owner) {
        box.hide();
        owner->activateWindow();
    }
    block.GiveBackKeys();
    if (failure)
        std::rethrow_exception(failure);
}

void TStatementWait::Hold(IBaseQuery& query, const std::function<void()>& work,
                          const std::function<void()>& stop)
{
    TControlsHeld held(query.Dataset);
    Run(work, [&] {
        if (stop)
            stop();
        query.BreakExec();
    });
}

void TStatementWait::CloseAndHold(IBaseQuery& query, const std::function<void()>& work)
{
    // The views read the data set while they repaint: they see it closed until the end.
    if (query.Dataset)
        query.Dataset->Close();
    Hold(query, work);
}

void TStatementWait::Open(IBaseQuery& query, const AnsiString& text)
{
    CloseAndHold(query, [&] { query.Open(text); });
}

int TStatementWait::ExecSQL(IBaseQuery& query, const AnsiString& text)
{
    int rows = 0;
    CloseAndHold(query, [&] { rows = query.ExecSQL(text); });
    return rows;
}

void TStatementWait::EachStatement(IBaseQuery& query, std::size_t first, std::size_t count,
                                   const std::function<void(std::size_t)>& step)
{
    std::atomic<std::size_t> running = first;
    std::atomic<bool> stopped = false;
    const auto work = [&] {
        for (std::size_t i = first; i < count; ++i) {
            if (stopped)
                throw Exception(AnsiString("Cancelled before statement ") + std::to_string(i + 1) +
                                " of " + std::to_string(count));
            running = i;
            step(i);
        }
    };
    if (query.Dataset)
        query.Dataset->Close();
    TControlsHeld held(query.Dataset);
    Run(
        work,
        [&] {
            stopped = true;
            query.BreakExec();
        },
        nullptr, [&] { return QString("Statement %1 of %2").arg(running + 1).arg(count); });
}
