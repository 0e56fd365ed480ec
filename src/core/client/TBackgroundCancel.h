#pragma once

#include <functional>
#include <mutex>
#include <thread>

#include "core/AnsiString.h"

// A request to stop a running statement, sent on a thread of its own: sending it may mean a new
// session with a slow server, which the caller (the window's thread) must not wait for. One
// request at a time; a second one while the first is on its way adds nothing.
class TBackgroundCancel
{
  public:
    TBackgroundCancel() = default;
    // Waits for a request still on its way.
    ~TBackgroundCancel();
    TBackgroundCancel(const TBackgroundCancel&) = delete;
    TBackgroundCancel& operator=(const TBackgroundCancel&) = delete;

    void Start(std::function<void()> request);
    // Why the last request could not be made; empty when it was.
    AnsiString Failure();

  private:
    std::mutex mutex_;
    std::thread thread_;
    bool onItsWay_ = false;
    AnsiString failure_;
};
