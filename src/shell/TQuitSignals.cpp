#include "shell/TQuitSignals.h"

#include <cerrno>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>

#include "core/ui/TProgressWait.h"
#include "core/ui/TQuitRequest.h"
#include "core/ui/TStatementWait.h"

namespace
{
// [0] is written by the handler, [1] read by the notifier; one pair for the process.
int Pipe[2] = {-1, -1};

// How often a quit looks whether the work under way has ended.
constexpr int FreeCheckMs = 50;

// The level of the program's own event loop (QApplication::exec).
constexpr int ProgramLoopLevel = 1;
} // namespace

TQuitSignals::TQuitSignals(QWidget* window) : window_(window)
{
    if (Pipe[0] >= 0)
        throw std::logic_error("The quit signals are taken already");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pipe) != 0)
        throw std::runtime_error("No socket pair for the quit signals");
    notifier_ = new QSocketNotifier(Pipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TQuitSignals::SignalCame);
    whenFree_.setInterval(FreeCheckMs);
    connect(&whenFree_, &QTimer::timeout, this, &TQuitSignals::CloseWhenFree);

    struct sigaction action = {};
    action.sa_handler = &TQuitSignals::Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t index = 0; index < std::size(Signals); ++index)
        sigaction(Signals[index], &action, &previous_[index]);
}

TQuitSignals::~TQuitSignals()
{
    TQuitRequest::SetPending(false);
    for (size_t index = 0; index < std::size(Signals); ++index)
        sigaction(Signals[index], &previous_[index], nullptr);
    delete notifier_;
    ::close(Pipe[0]);
    ::close(Pipe[1]);
    Pipe[0] = Pipe[1] = -1;
}

void TQuitSignals::Watch(QWidget* window)
{
    window_ = window;
    qApp->removeEventFilter(this);
}

bool TQuitSignals::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        if (auto* dialog = qobject_cast<QDialog*>(watched))
            QTimer::singleShot(0, dialog, &QDialog::reject);
    return QObject::eventFilter(watched, event);
}

void TQuitSignals::Handler(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(Pipe[0], &byte, 1);
    errno = saved;
}

void TQuitSignals::SignalCame()
{
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(Pipe[1], &byte, 1);
    requested_ = true;
    if (closing_)
        return;
    TQuitRequest::SetPending(true);
    qApp->installEventFilter(this);
    StopWhatRuns();
    // Looked at from the next turns of the event loop on: a question closed just now returns
    // from its own loop first.
    whenFree_.start();
}

// An open question runs a loop of its own that would keep the program waiting for an answer:
// it is answered as its close button would. A running statement's box stays until the
// statement has ended.
void TQuitSignals::StopWhatRuns()
{
    TStatementWait::CancelRunning();
    for (QWidget* modal = QApplication::activeModalWidget(); modal;
         modal = QApplication::activeModalWidget())
        if (!modal->close())
            break;
}

bool TQuitSignals::Free()
{
    return !TStatementWait::Running() && !TProgressWait::Running() &&
           !QApplication::activeModalWidget() &&
           QThread::currentThread()->loopLevel() <= ProgramLoopLevel;
}

void TQuitSignals::CloseWhenFree()
{
    // A question a window still asks once its statement has ended (its error) is answered too.
    if (!TStatementWait::Running())
        StopWhatRuns();
    if (!Free())
        return;
    whenFree_.stop();
    TQuitRequest::SetPending(false);
    if (!window_) {
        // At start-up the dialogs that come later close as they show.
        QApplication::closeAllWindows();
        return;
    }
    qApp->removeEventFilter(this);
    closing_ = true;
    window_->close();
    closing_ = false;
}
