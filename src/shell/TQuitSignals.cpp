#include "shell/TQuitSignals.h"

#include <cerrno>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

namespace
{
// [0] is written by the handler, [1] read by the notifier; one pair for the process.
int Pipe[2] = {-1, -1};
} // namespace

TQuitSignals::TQuitSignals(QWidget* window) : window_(window)
{
    if (Pipe[0] >= 0)
        throw std::logic_error("The quit signals are taken already");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pipe) != 0)
        throw std::runtime_error("No socket pair for the quit signals");
    notifier_ = new QSocketNotifier(Pipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TQuitSignals::CloseWindow);

    struct sigaction action = {};
    action.sa_handler = &TQuitSignals::Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t index = 0; index < std::size(Signals); ++index)
        sigaction(Signals[index], &action, &previous_[index]);
}

TQuitSignals::~TQuitSignals()
{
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

void TQuitSignals::CloseWindow()
{
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(Pipe[1], &byte, 1);
    requested_ = true;
    // An open question runs a loop of its own that would keep the program waiting for an
    // answer: it is answered as its close button would.
    for (QWidget* modal = QApplication::activeModalWidget(); modal;
         modal = QApplication::activeModalWidget())
        if (!modal->close())
            break;
    if (window_) {
        window_->close();
        return;
    }
    qApp->installEventFilter(this);
    QApplication::closeAllWindows();
}
