#pragma once

#include <functional>

// Runs a cleanup when the scope it guards is left, by its end or by an exception, in place
// of writing the cleanup once after the work and once more in a catch block that throws
// again. A cleanup that fails at the scope's end raises its failure as the work's own would;
// one that fails while an exception is leaving is dropped, and that exception goes on.
class TScopeExit
{
  public:
    explicit TScopeExit(std::function<void()> cleanup);
    ~TScopeExit() noexcept(false);
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

  private:
    std::function<void()> cleanup_;
    int exceptionsAtStart_;
};
