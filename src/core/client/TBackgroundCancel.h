#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "core/client/TRequestThreads.h"

// A request to stop a running statement, sent on a thread of its own: sending it may mean a new
// session with a slow server, or one that never answers (a stopped host takes the request and
// says nothing), which neither the caller (the window's thread) nor the end of the connection
// waits for; the program's end does (TRequestThreads). One request at a time; a second one
// while the first is on its way adds nothing. The request must own what it uses: it may
// outlive the object that started it.
class TBackgroundCancel
{
  public:
    explicit TBackgroundCancel(TRequestThreads& threads = TRequestThreads::Program())
        : threads_(threads)
    {
    }
    TBackgroundCancel(const TBackgroundCancel&) = delete;
    TBackgroundCancel& operator=(const TBackgroundCancel&) = delete;

    // The request waits for the stop beside its server (TConnectStop::Wait), which the
    // program's end sends.
    void Start(std::function<void(TConnectStop&)> request);
    // Returns once no request is on its way (the server has taken it, or it failed), or once
    // the session it was for has been broken off.
    void Wait();
    // The session the request was for is broken off: whoever waits for the request goes on, and
    // a request still on its way is left to end alone (a later one is sent beside it).
    void Abandon();

  private:
    // Shared with the request's thread, which ends on its own once its server answered.
    struct TState {
        std::mutex Mutex;
        std::condition_variable Arrived;
        bool OnItsWay = false;
        bool Abandoned = false;
    };
    std::shared_ptr<TState> State();

    TRequestThreads& threads_;
    std::mutex stateMutex_;
    std::shared_ptr<TState> state_ = std::make_shared<TState>();
};
