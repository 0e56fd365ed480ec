#pragma once

#include <csignal>
#include <iterator>

#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QWidget;

// Takes SIGTERM (a desktop logout, a system shutdown) and SIGINT (Ctrl+C in the terminal) as
// the user's close of a window: the window is asked to close on the user-interface thread,
// with whatever its close asks, and a refused close leaves the program running. The signal
// handler only writes a byte to a socket pair; a notifier reads it in the event loop. The
// handlers are installed once the window stands, after an embedded database engine may have
// put its own in place, and the earlier ones come back when this object goes.
class TQuitSignals : public QObject
{
  public:
    explicit TQuitSignals(QWidget* window);
    ~TQuitSignals() override;

    TQuitSignals(const TQuitSignals&) = delete;
    TQuitSignals& operator=(const TQuitSignals&) = delete;

    static constexpr int Signals[] = {SIGTERM, SIGINT};

  private:
    static void Handler(int signal);
    void CloseWindow();

    QPointer<QWidget> window_;
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[std::size(Signals)] = {};
};
