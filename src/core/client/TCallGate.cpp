/*
 * Guards a session so that one thread at a time uses it, with the owner's re-entries counted in
 * depth_. A TWork, made current on its thread by a TScope, adds one more hold on each gate entered
 * first under it. That hold keeps the gate owned until the work ends and lets the work cancel or
 * abort every held gate at once. Cancels are counted, so a caller can tell whether one came since
 * it entered.
 */
#include "core/client/TCallGate.h"

#include <utility>

#include "core/EConnectionBusy.h"

namespace
{

// The work the current thread is doing, if any.
thread_local TCallGate::TWork* currentWork = nullptr;

} // namespace

TCallGate::TEntry::TEntry(TCallGate& gate) : gate_(gate)
{
    gate_.Enter();
}

TCallGate::TEntry::~TEntry()
{
    gate_.Leave();
}

void TCallGate::Enter()
{
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        const std::thread::id self = std::this_thread::get_id();
        // Another thread's call is refused as busy, while the owning thread may enter again.
        if (depth_ > 0 && owner_ != self)
            throw EConnectionBusy();
        if (refused_)
            throw Refusal();
        first = depth_ == 0;
        if (first)
            cancelsAtEntry_ = cancels_;
        owner_ = self;
        ++depth_;
    }
    // Only the first entry registers with the current work. If the work has aborted and the gate
    // refused, the entry is undone before throwing.
    if (first && currentWork && !currentWork->Hold(shared_from_this())) {
        Leave();
        throw Refusal();
    }
}

EDatabaseError TCallGate::Refusal()
{
    return EDatabaseError("The work was stopped because the server did not answer.");
}

void TCallGate::Leave()
{
    std::lock_guard lock(mutex_);
    if (--depth_ == 0)
        owner_ = {};
}

bool TCallGate::Busy()
{
    std::lock_guard lock(mutex_);
    return depth_ > 0;
}

void TCallGate::SetBreaks(std::function<void()> cancel, std::function<bool()> abort)
{
    std::lock_guard lock(mutex_);
    cancel_ = std::move(cancel);
    abort_ = std::move(abort);
}

bool TCallGate::CancelledSinceEntered()
{
    std::lock_guard lock(mutex_);
    return cancels_ != cancelsAtEntry_;
}

void TCallGate::Cancel()
{
    std::lock_guard lock(mutex_);
    ++cancels_;
    if (cancel_)
        cancel_();
}

void TCallGate::NoteCancel()
{
    std::lock_guard lock(mutex_);
    ++cancels_;
}

bool TCallGate::AbortOrRefuse()
{
    std::lock_guard lock(mutex_);
    // Held by the work alone (no call runs on the session), or its call waits on another
    // session: the session stays whole.
    if (depth_ <= 1 || !abort_ || !abort_()) {
        // refused_ makes every later Enter throw until the work releases the gate.
        refused_ = true;
        return false;
    }
    aborted_ = true;
    return true;
}

EDatabaseError TCallGate::LostError(const EDatabaseError& error)
{
    {
        std::lock_guard lock(mutex_);
        // The abort flag is consumed, so only the first error after an abort becomes a lost
        // connection.
        if (!std::exchange(aborted_, false))
            return error;
    }
    EDatabaseError broken("The connection was closed because the server did not answer.",
                          error.SqlState, error.NativeCode);
    broken.ConnectionLost = true;
    return broken;
}

TCallGate::TWork::~TWork()
{
    ReleaseAll();
}

bool TCallGate::TWork::Hold(std::shared_ptr<TCallGate> gate)
{
    std::lock_guard lock(mutex_);
    // Held once more, until the work ends.
    {
        std::lock_guard gateLock(gate->mutex_);
        // Raises depth directly, without the owner check; ReleaseAll makes the matching Leave.
        ++gate->depth_;
    }
    held_.push_back(gate);
    if (cancelled_ || aborted_)
        gate->NoteCancel();
    // Entered for a call after the work was broken off: the call is about to run.
    return !aborted_ || gate->AbortOrRefuse();
}

void TCallGate::TWork::ReleaseAll()
{
    std::vector<std::shared_ptr<TCallGate>> held;
    {
        std::lock_guard lock(mutex_);
        held.swap(held_);
    }
    for (const std::shared_ptr<TCallGate>& gate : held) {
        {
            std::lock_guard lock(gate->mutex_);
            // Clearing the refusal on release lets the session be entered again after the work.
            gate->refused_ = false;
        }
        gate->Leave();
    }
}

void TCallGate::TWork::Cancel()
{
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    for (const std::shared_ptr<TCallGate>& gate : held_)
        gate->Cancel();
}

void TCallGate::TWork::Abort()
{
    std::lock_guard lock(mutex_);
    aborted_ = true;
    for (const std::shared_ptr<TCallGate>& gate : held_)
        gate->AbortOrRefuse();
}

TCallGate::TWork::TScope::TScope(TWork& work) : work_(work)
{
    currentWork = &work_;
}

TCallGate::TWork::TScope::~TScope()
{
    // Ending the scope drops the work's extra holds, leaving each gate to its own callers' depth.
    currentWork = nullptr;
    work_.ReleaseAll();
}
