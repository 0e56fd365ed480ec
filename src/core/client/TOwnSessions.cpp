/*
 * Tracks, under one mutex, the sessions working for a connection and how many are being opened.
 * TBusy and TOpening register in their constructors and withdraw in their destructors, each
 * holding a shared_ptr so the registry outlives them.
 */
#include "core/client/TOwnSessions.h"

#include <algorithm>

#include "core/client/TClientConnection.h"

TOwnSessions::TBusy::TBusy(std::shared_ptr<TOwnSessions> sessions, TClientConnection& session)
    : sessions_(std::move(sessions)), session_(session)
{
    std::lock_guard lock(sessions_->mutex_);
    sessions_->busy_.push_back(&session_);
}

TOwnSessions::TBusy::~TBusy()
{
    std::lock_guard lock(sessions_->mutex_);
    std::erase(sessions_->busy_, &session_);
}

TOwnSessions::TOpening::TOpening(std::shared_ptr<TOwnSessions> sessions)
    : sessions_(std::move(sessions))
{
    std::lock_guard lock(sessions_->mutex_);
    ++sessions_->opening_;
}

TOwnSessions::TOpening::~TOpening()
{
    std::lock_guard lock(sessions_->mutex_);
    --sessions_->opening_;
}

bool TOwnSessions::CancelBusy()
{
    std::lock_guard lock(mutex_);
    for (TClientConnection* session : busy_)
        session->Cancel();
    // Counts a session still being opened too, though nothing on it can be cancelled yet.
    return !busy_.empty() || opening_ > 0;
}

bool TOwnSessions::AnyBusy()
{
    std::lock_guard lock(mutex_);
    return !busy_.empty();
}
