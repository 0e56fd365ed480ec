#include "core/TScopeExit.h"

#include <exception>

TScopeExit::TScopeExit(std::function<void()> cleanup)
    : cleanup_(std::move(cleanup)), exceptionsAtStart_(std::uncaught_exceptions())
{
}

TScopeExit::~TScopeExit() noexcept(false)
{
    if (std::uncaught_exceptions() == exceptionsAtStart_) {
        cleanup_();
        return;
    }
    try {
        cleanup_();
    } catch (...) {
        // A second failure cannot leave while the first one is on its way out.
    }
}
