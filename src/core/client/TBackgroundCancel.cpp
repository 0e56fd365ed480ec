#include "core/client/TBackgroundCancel.h"

#include <exception>
#include <thread>

void TBackgroundCancel::Start(std::function<void()> request)
{
    std::lock_guard lock(state_->Mutex);
    if (state_->OnItsWay)
        return;
    // The thread takes the lock only once this call has let it go.
    std::thread thread([state = state_, request = std::move(request)] {
        AnsiString failure;
        try {
            request();
        } catch (const std::exception& e) {
            failure = e.what();
        }
        {
            std::lock_guard done(state->Mutex);
            state->Failure = failure;
            state->OnItsWay = false;
        }
        state->Arrived.notify_all();
    });
    state_->OnItsWay = true;
    state_->Failure.clear();
    thread.detach();
}

void TBackgroundCancel::Wait()
{
    std::unique_lock lock(state_->Mutex);
    state_->Arrived.wait(lock, [this] { return !state_->OnItsWay; });
}

AnsiString TBackgroundCancel::Failure()
{
    std::lock_guard lock(state_->Mutex);
    return state_->Failure;
}
