/*
 * Keeps, under one mutex, the cursor streaming on a session and the releases left by cursors
 * destroyed early. Settle swaps them out under the lock and runs them after it, so a release
 * waiting on the server holds no lock.
 */
#include "core/client/TMyResultSlot.h"

#include <utility>

#include "core/client/TMyCursor.h"

void TMyResultSlot::Opened(TMyCursor* cursor)
{
    std::lock_guard lock(mutex_);
    open_ = cursor;
}

void TMyResultSlot::Ended(TMyCursor* cursor)
{
    std::lock_guard lock(mutex_);
    if (open_ == cursor)
        open_ = nullptr;
}

void TMyResultSlot::Abandoned(TMyCursor* cursor)
{
    std::lock_guard lock(mutex_);
    if (open_ != cursor)
        return;
    open_ = nullptr;
    // The order matters: the stop goes out before the release reads the rest, and stopSent waits
    // for it after, so it cannot stop the next statement.
    left_.push_back([stop = stop_, stopSent = stopSent_, release = cursor->TakeResult(),
                     told = cursor->TakeTold()] {
        stop();
        const TLeftEnd end = release();
        stopSent();
        if (told)
            told(end);
    });
}

void TMyResultSlot::Later(std::function<void()> release)
{
    std::lock_guard lock(mutex_);
    left_.push_back(std::move(release));
}

void TMyResultSlot::Settle()
{
    std::vector<std::function<void()>> releases;
    {
        std::lock_guard lock(mutex_);
        releases.swap(left_);
        if (open_)
            releases.push_back(
                [release = std::exchange(open_, nullptr)->TakeResult()] { release(); });
    }
    for (const std::function<void()>& release : releases)
        release();
}

bool TMyResultSlot::Streaming()
{
    std::lock_guard lock(mutex_);
    return open_ || !left_.empty();
}
