/*
 * Holds back a window's own reads while a result still has rows on the session: Read queues them,
 * SessionBusy asks the session for a callback, Freed starts the timer, and RunWaiting runs the
 * queue once the session is free.
 */
#include "core/ui/TOpeningReads.h"

#include <utility>

#include <QCoreApplication>
#include <QPointer>

#include "core/client/TClientConnection.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/TStatementWait.h"

TOpeningReads::TOpeningReads(QObject* owner, std::function<TClientConnection*()> session)
    : QObject(owner), session_(std::move(session))
{
    retry_.setSingleShot(true);
    retry_.setInterval(RetryMs);
    connect(&retry_, &QTimer::timeout, this,
            [this] { TStatementWait::WhenFree(retry_, [this] { RunWaiting(); }); });
}

void TOpeningReads::Read(std::function<void()> read)
{
    if (Waiting() || SessionBusy()) {
        waiting_.push_back(std::move(read));
        // WaitingChanged(true) fires only for the first read queued, and false once the queue is
        // emptied.
        if (waiting_.size() == 1)
            emit WaitingChanged(true);
        return;
    }
    read();
}

bool TOpeningReads::SessionBusy()
{
    TClientConnection* session = session_ ? session_() : nullptr;
    if (!session)
        return false;
    if (told_)
        return session->RestToRead();
    // The end of the result comes on the thread that ends it, maybe after this window is gone.
    const QPointer<TOpeningReads> self(this);
    // A false answer leaves told_ clear and the session counted free.
    told_ = session->WhenNoRestToRead([self] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self)
                    self->Freed();
            },
            Qt::QueuedConnection);
    });
    return told_;
}

void TOpeningReads::Freed()
{
    told_ = false;
    // After the statement that ended the result, if one runs: the reads need the session too.
    if (Waiting())
        retry_.start();
}

void TOpeningReads::RunWaiting()
{
    if (!Waiting() || SessionBusy())
        return;
    // The queue is taken whole before any read runs, so a read that calls Read again lands in a
    // fresh queue, not in this loop.
    const std::vector<std::function<void()>> reads = std::exchange(waiting_, {});
    emit WaitingChanged(false);
    for (const std::function<void()>& read : reads) {
        try {
            read();
        } catch (...) {
            ErrorBox::ShowCurrentException();
        }
    }
}
