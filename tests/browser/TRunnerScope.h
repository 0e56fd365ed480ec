#pragma once

#include "browser/TModalRunner.h"

// Installs a runner for the modal dialogs of one test and removes it afterwards.
class TRunnerScope
{
  public:
    explicit TRunnerScope(TModalRunner::TRunner runner)
        : previous_(TModalRunner::SetRunner(std::move(runner)))
    {
    }
    ~TRunnerScope() { TModalRunner::SetRunner(previous_); }

  private:
    TModalRunner::TRunner previous_;
};
