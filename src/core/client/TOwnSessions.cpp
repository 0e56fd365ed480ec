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

void TOwnSessions::CancelBusy()
{
    std::lock_guard lock(mutex_);
    for (TClientConnection* session : busy_)
        session->Cancel();
}

bool TOwnSessions::AnyBusy()
{
    std::lock_guard lock(mutex_);
    return !busy_.empty();
}
