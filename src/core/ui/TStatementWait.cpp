#include "core/ui/TStatementWait.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "core/EConnectionBusy.h"
#include "core/EDatabaseError.h"
#include "core/Exception.h"
#include "core/TScopeExit.h"
#include "core/access/IBaseQuery.h"
#include "core/client/TCallGate.h"
#include "core/data/TDataSet.h"
#include "core/data/TRestRead.h"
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

// A cell editor open in the active window gives its value to its grid now: the box, taking the
// keyboard later, would make it give it while the grid's data set is being read.
void GiveOpenCellEditorsValue()
{
    QWidget* focused = QApplication::focusWidget();
    for (QWidget* outer = focused; outer; outer = outer->parentWidget())
        if (auto* grid = qobject_cast<QAbstractItemView*>(outer)) {
            if (focused != grid && grid->viewport()->isAncestorOf(focused))
                grid->setFocus();
            return;
        }
}

// The box of the running wait.
QPointer<QDialog>& Box()
{
    static QPointer<QDialog> box;
    return box;
}

// The failure of work the user cancelled: the server's own words for the stop ("canceling
// statement due to user request", "Query execution was interrupted") become the program's, and
// the failure is marked as asked for.
std::exception_ptr AsCancelled(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EDatabaseError& error) {
        // A lost session stays what it is; a cancel already told in the program's own words
        // (a connect given up) keeps them.
        if (error.ConnectionLost || error.Cancelled)
            return failure;
        EDatabaseError cancelled = error.WithMessage(TStatementWait::CancelledMessage);
        cancelled.Cancelled = true;
        return std::make_exception_ptr(cancelled);
    } catch (...) {
        return failure;
    }
}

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

void TStatementWait::CancelRunning()
{
    if (Active() && Box())
        Box()->reject();
}

void TStatementWait::WhenFree(QTimer& timer, const std::function<void()>& step)
{
    if (Active())
        timer.start();
    else
        step();
}

namespace
{

// The worker of one wait. However the wait ends, the worker is joined: when the wait is left
// by an exception before the work has ended, the work is asked to stop and, if it still runs
// after a while, its sessions are broken off, so leaving never waits on a server that does
// not answer.
class TWorker
{
  public:
    static constexpr auto StopGrace = std::chrono::seconds(2);

    TWorker(const std::function<void()>& work, const std::function<void()>& cancel,
            QEventLoop& loop)
        : cancel_(cancel), thread_([this, &work, &loop] {
              {
                  TCallGate::TWork::TScope scope(work_);
                  try {
                      work();
                  } catch (...) {
                      failure_ = std::current_exception();
                  }
              }
              {
                  std::lock_guard lock(mutex_);
                  done_ = true;
              }
              ended_.notify_all();
              QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
          })
    {
    }
    ~TWorker()
    {
        if (!thread_.joinable())
            return;
        if (!Done())
            StopAbandoned();
        thread_.join();
    }
    TWorker(const TWorker&) = delete;
    TWorker& operator=(const TWorker&) = delete;

    bool Done()
    {
        std::lock_guard lock(mutex_);
        return done_;
    }
    // Stops the work as its caller knows how, and what it runs on every session it holds.
    void Cancel()
    {
        Stop();
        CancelOnServer();
    }
    void Stop()
    {
        if (cancel_)
            cancel_();
    }
    void CancelOnServer() { work_.Cancel(); }
    void Disconnect() { work_.Abort(); }
    // What the work raised, once it has ended.
    std::exception_ptr Failure()
    {
        thread_.join();
        return failure_;
    }

  private:
    void StopAbandoned() noexcept
    {
        try {
            Cancel();
        } catch (...) {
            // Breaking off below ends it as well.
        }
        std::unique_lock lock(mutex_);
        if (!ended_.wait_for(lock, StopGrace, [this] { return done_; }))
            work_.Abort();
    }

    const std::function<void()>& cancel_;
    TCallGate::TWork work_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::exception_ptr failure_;
    std::thread thread_; // last: it starts once the rest stands
};

} // namespace

void TStatementWait::Run(const std::function<void()>& work, const std::function<void()>& cancel)
{
    Run(work, cancel, TStyle{});
}

void TStatementWait::Run(const std::function<void()>& work, const std::function<void()>& cancel,
                         QWidget* keysFor)
{
    Run(work, cancel, TStyle{keysFor, {}, false, {}, false, {}});
}

void TStatementWait::RunUnstoppable(const std::function<void()>& work, const QString& notice)
{
    Run(work, {}, TStyle{nullptr, {}, false, notice, false, {}});
}

void TStatementWait::RunConnect(const std::function<void()>& connect, const AnsiString& unstoppable)
{
    Run(connect, {}, TStyle{nullptr, {}, false, QString::fromStdString(unstoppable), true, {}});
}

void TStatementWait::Run(const std::function<void()>& work, const std::function<void()>& cancel,
                         const TStyle& style)
{
    if (!qApp || QThread::currentThread() != qApp->thread()) {
        work();
        return;
    }
    // A timer or a view reaching for the server while a statement runs: the connection is not
    // this thread's to use before the statement has ended.
    if (Active())
        throw EConnectionBusy();
    Active() = true;
    struct TActive {
        ~TActive() { Active() = false; }
    } active;
    QElapsedTimer started;
    started.start();
    TWaitCursor cursor;
    const QPointer<QWidget> owner = QApplication::activeWindow();
    QEventLoop loop;
    // The work starts before the box and the input block are made: its thread starts meanwhile.
    TWorker worker(work, cancel, loop);
    bool userCancelled = false;
    // The rest of a result read first, so that the work can have its session, is stopped on
    // the server alone: the work then runs, and the box offers to cancel it once that read ended.
    bool restStopped = false;
    const auto cancelled = [&worker, &loop, &style, &userCancelled, &restStopped] {
        if (TRestRead::StopNow()) {
            worker.CancelOnServer();
            restStopped = true;
            return;
        }
        userCancelled = true;
        if (!style.StopsByItself) {
            worker.Cancel();
            return;
        }
        worker.Stop();
        QTimer::singleShot(StopGraceMs, &loop, [&worker] {
            if (!worker.Done())
                worker.CancelOnServer();
        });
    };
    TRunningBox box(owner, cancelled, [&worker] { worker.Disconnect(); });
    Box() = &box;
    box.SetProgress([&style, &restStopped, &box]() -> QString {
        if (const std::optional<int> rows = TRestRead::RowsReadNow())
            return QString("Reading the rest of a result first: %1 rows").arg(*rows);
        if (std::exchange(restStopped, false))
            box.Rearm();
        return style.Progress ? style.Progress() : QString();
    });
    box.SetUnstoppable(style.Unstoppable);
    // Keys kept for a window must reach it while the box is up: the box neither takes the
    // keyboard nor blocks that window (the input block keeps commands out), and is cancelled
    // with the mouse or by an Esc typed into that window.
    std::function<void()> escape;
    if (style.KeysFor) {
        box.setWindowModality(Qt::NonModal);
        box.setAttribute(Qt::WA_ShowWithoutActivating);
        escape = [&box] { box.reject(); };
    }
    TInputBlock block(&box, style.KeysFor, escape);
    // A box the user is answering (an error a timer reported) keeps the keyboard: the running
    // box comes once it is closed.
    QTimer showing;
    showing.setSingleShot(true);
    showing.setTimerType(Qt::PreciseTimer); // a coarse one comes up to 5% early
    QObject::connect(&showing, &QTimer::timeout, &box, [&] {
        if (block.BoxOpen())
            showing.start(ShowBoxAfterMs / 5);
        else
            box.Start(started);
    });
    showing.start(ShowBoxAfterMs);
    if (!worker.Done())
        loop.exec();
    std::exception_ptr failure = worker.Failure();
    if (failure && userCancelled && !style.OwnCancelMessage)
        failure = AsCancelled(failure);
    TRestRead::ShowRowsRead();
    // The keys given back below may start a wait of their own.
    Active() = false;
    if (style.Ended)
        style.Ended();
    // The window the user ran the statement from takes the keys again.
    if (box.isVisible() && owner) {
        box.hide();
        owner->activateWindow();
    }
    block.GiveBackKeys();
    if (failure)
        std::rethrow_exception(failure);
}

bool TStatementWait::ReadRows(TDataSet& data, int count, QWidget* keysFor)
{
    if (!data.Active() || data.AllFetched())
        return data.Active();
    GiveOpenCellEditorsValue();
    std::atomic<bool> stopped = false;
    QTimer showing;
    showing.setInterval(ShowRowsEveryMs);
    QObject::connect(&showing, &QTimer::timeout, [&data] { data.TakeFetched(); });
    showing.start();
    bool whole = false;
    // The rows read, and a stop, reach the data set before the keys typed meanwhile reach their
    // window. A read the user stopped ends its result there: what the server sends after the
    // stop is no row of it.
    const auto ended = [&] {
        showing.stop();
        whole = data.AllFetched();
        if (stopped)
            data.StopRead();
        data.TakeFetched();
    };
    Run([&] { data.FetchAside(count, stopped); }, [&] { stopped = true; },
        TStyle{keysFor,
               [&data] { return QString("%1 rows").arg(data.RowsFetched()); },
               true,
               {},
               false,
               ended});
    return whole;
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

void TStatementWait::Open(IBaseQuery& query, const TStatement& statement)
{
    CloseAndHold(query, [&] { query.Open(statement); });
}

int TStatementWait::ExecSQL(IBaseQuery& query, const TStatement& statement)
{
    int rows = 0;
    CloseAndHold(query, [&] { rows = query.ExecSQL(statement); });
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
        TStyle{nullptr,
               [&] { return QString("Statement %1 of %2").arg(running + 1).arg(count); },
               false,
               {},
               false,
               {}});
}
