#include "core/client/TBackgroundCancel.h"

#include <exception>

TBackgroundCancel::~TBackgroundCancel()
{
    if (thread_.joinable())
        thread_.join();
}

void TBackgroundCancel::Start(std::function<void()> request)
{
    std::lock_guard lock(mutex_);
    if (onItsWay_)
        return;
    // The last request has ended: its thread only needs to be joined.
    if (thread_.joinable())
        thread_.join();
    onItsWay_ = true;
    failure_.clear();
    thread_ = std::thread([this, request = std::move(request)] {
        AnsiString failure;
        try {
            request();
        } catch (const std::exception& e) {
            failure = e.what();
        }
        std::lock_guard done(mutex_);
        failure_ = failure;
        onItsWay_ = false;
    });
}

AnsiString TBackgroundCancel::Failure()
{
    std::lock_guard lock(mutex_);
    return failure_;
}
