#pragma once

#include <functional>
#include <mutex>
#include <vector>

class TMyCursor;

// The one result that may be streaming on a MySQL session, and what cursors destroyed before
// their end left there. While rows are pending the session can run nothing else; reading them
// away may wait on the server, so a cursor destroyed on any thread only hands over what to
// release, and the session does it before its next command.
class TMyResultSlot
{
  public:
    // stop asks the server, on the side, to stop the session's running statement before a
    // result left before its end is released (the release waits on the session alone, which a
    // Disconnect breaks off); stopSent waits for that request after the release.
    TMyResultSlot(std::function<void()> stop, std::function<void()> stopSent)
        : stop_(std::move(stop)), stopSent_(std::move(stopSent))
    {
    }

    // On the session's caller: the cursor's rows now stream.
    void Opened(TMyCursor* cursor);
    // On the session's caller: the cursor was read to its end and has released its result.
    void Ended(TMyCursor* cursor);
    // On any thread, from the destructor of a cursor whose rows may still stream.
    void Abandoned(TMyCursor* cursor);
    // On any thread: release runs before the session's next command.
    void Later(std::function<void()> release);
    // On the session's caller, before a command or before the session closes: ends the
    // streaming result and runs what was left (the open cursor fetches no more).
    void Settle();
    // Whether a result's rows may still be on their way.
    bool Streaming();

  private:
    std::mutex mutex_;
    TMyCursor* open_ = nullptr;
    std::vector<std::function<void()>> left_;
    std::function<void()> stop_;
    std::function<void()> stopSent_;
};
