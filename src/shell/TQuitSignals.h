#pragma once

#include <csignal>
#include <iterator>

#include <QObject>
#include <QPointer>
#include <QTimer>

class QSocketNotifier;
class QWidget;

// Takes SIGTERM (a desktop logout, a system shutdown) and SIGINT (Ctrl+C in the terminal) as
// the user's close of a window: the window is asked to close on the user-interface thread,
// with whatever its close asks, and a refused close leaves the program running. A statement
// running meanwhile is cancelled and a question open meanwhile answered as its close button
// would; the close waits until the work they belonged to has ended, so that nothing of it runs
// after the window has gone. The signal handler only writes a byte to a socket pair; a notifier
// reads it in the event loop. Installed before any database engine loads: the embedded Firebird
// engine then leaves the handlers alone, where one replaced after it left the engine unable to
// detach at exit. The earlier handlers come back when this object goes.
class TQuitSignals : public QObject
{
  public:
    // Until a window is given, a signal closes every window there is.
    explicit TQuitSignals(QWidget* window = nullptr);
    ~TQuitSignals() override;

    void Watch(QWidget* window);
    // A quit signal came: the program ends once the window it was waiting for would show.
    bool Requested() const { return requested_; }

    TQuitSignals(const TQuitSignals&) = delete;
    TQuitSignals& operator=(const TQuitSignals&) = delete;

    static constexpr int Signals[] = {SIGTERM, SIGINT};

  protected:
    // Before a window is watched (the start-up dialogs), and while the watched window's close
    // waits for the work under way, a quit also closes every dialog that shows after it.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static void Handler(int signal);
    void SignalCame();
    void StopWhatRuns();
    void CloseWhenFree();
    // No statement or long work runs, no question is open, and the event loop is the program's
    // own: what runs now is no part of a window's work.
    static bool Free();

    QPointer<QWidget> window_;
    bool requested_ = false;
    // The window's close is asking its questions: they are the user's to answer.
    bool closing_ = false;
    QTimer whenFree_;
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[std::size(Signals)] = {};
};
