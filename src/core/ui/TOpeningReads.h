#pragma once

#include <functional>
#include <vector>

#include <QObject>
#include <QTimer>

class TClientConnection;

// The lists a window opens with, read on its session for the program's own use. While a result
// of the user's still holds that session with rows to come, reading them would first read that
// result to its end: they wait instead, and are read once no rest is left to read. A window
// opening on a free session reads them at once. The reads that wait are owned here, and meet:
//   the result read to its end (a view, Ctrl+End, another  they run, in the order asked, on this
//   window's statement), stopped (the box's Cancel, the    thread, once no statement runs;
//   next statement of its window, a transaction's end) or
//   gone with its session (Disconnect, a lost session)
//   a new result holding the session by then               they wait again, for its end;
//   a further read asked meanwhile                         it waits behind them;
//   the window closed                                      nothing runs.
// A read that fails when it runs later is shown in the error box; the others run.
class TOpeningReads : public QObject
{
    Q_OBJECT

  public:
    // session gives the session the reads go to (the one the window's connection has now);
    // none: they run at once.
    TOpeningReads(QObject* owner, std::function<TClientConnection*()> session);

    // Runs read now (what it raises is raised), or keeps it until the session is free.
    void Read(std::function<void()> read);
    bool Waiting() const { return !waiting_.empty(); }

    // How often a waiting read looks again while a statement runs.
    static constexpr int RetryMs = 50;

  signals:
    void WaitingChanged(bool waiting);

  private:
    // Whether the session's rest is still to be read; if so, Freed comes once it is not.
    bool SessionBusy();
    void Freed();
    void RunWaiting();

    std::function<TClientConnection*()> session_;
    std::vector<std::function<void()>> waiting_;
    // The session tells of its end: nothing more to ask of it until then.
    bool told_ = false;
    QTimer retry_;
};
