/*
 * Lets one thread end another thread's connect through an eventfd. Stop bumps the eventfd's
 * counter, Wait polls it beside the driver's socket, and each TConnecting drains it at the start
 * of a connect so that an earlier stop is forgotten. mutex_ guards connecting_ and stopped_, which
 * limit Stop to a connect under way.
 */
#include "core/client/TConnectStop.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

TConnectStop::TConnectStop() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (wake_ < 0)
        throw std::runtime_error("No event for stopping a connect");
}

TConnectStop::~TConnectStop()
{
    ::close(wake_);
}

TConnectStop::TConnecting::TConnecting(TConnectStop& stop) : stop_(stop)
{
    std::lock_guard lock(stop_.mutex_);
    stop_.connecting_ = true;
    stop_.stopped_ = false;
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(stop_.wake_, &count, sizeof count);
}

TConnectStop::TConnecting::~TConnecting()
{
    std::lock_guard lock(stop_.mutex_);
    stop_.connecting_ = false;
}

bool TConnectStop::Stop()
{
    std::lock_guard lock(mutex_);
    if (!connecting_)
        return false;
    // Only the first stop of a connect writes, so the counter stays at one and the single read in
    // TConnecting clears it.
    if (!std::exchange(stopped_, true)) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    }
    return true;
}

TConnectStop::TWaited TConnectStop::Wait(int socket, short events, int timeoutMs)
{
    pollfd waited[] = {{socket, events, 0}, {wake_, POLLIN, 0}};
    int ready = 0;
    do
        ready = ::poll(waited, 2, timeoutMs);
    while (ready < 0 && errno == EINTR);
    if (waited[1].revents != 0)
        return {true, 0};
    if (ready < 0)
        return {false, POLLERR}; // the library's next step finds what went wrong
    return {false, waited[0].revents};
}
