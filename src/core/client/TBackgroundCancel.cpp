#include "core/client/TBackgroundCancel.h"

#include <exception>
#include <utility>

void TBackgroundCancel::Start(std::function<void(TConnectStop&)> request)
{
    const std::shared_ptr<TState> state = State();
    std::lock_guard lock(state->Mutex);
    if (state->OnItsWay)
        return;
    // The request's thread takes the lock only once this call has let it go.
    state->OnItsWay = true;
    threads_.Start([state, request = std::move(request)](TConnectStop& stop) {
        // A request that could not be made leaves the statement running, as if none were sent:
        // the user still has the running box's Disconnect.
        try {
            request(stop);
        } catch (const std::exception&) {
        }
        {
            std::lock_guard done(state->Mutex);
            state->OnItsWay = false;
        }
        state->Arrived.notify_all();
    });
}

void TBackgroundCancel::Wait()
{
    const std::shared_ptr<TState> state = State();
    std::unique_lock lock(state->Mutex);
    state->Arrived.wait(lock, [&] { return !state->OnItsWay || state->Abandoned; });
}

void TBackgroundCancel::Abandon()
{
    std::shared_ptr<TState> left;
    {
        std::lock_guard lock(stateMutex_);
        left = std::exchange(state_, std::make_shared<TState>());
    }
    {
        std::lock_guard lock(left->Mutex);
        left->Abandoned = true;
    }
    left->Arrived.notify_all();
}

std::shared_ptr<TBackgroundCancel::TState> TBackgroundCancel::State()
{
    std::lock_guard lock(stateMutex_);
    return state_;
}
