#pragma once

#include <mutex>

// How a connect under way is stopped from another thread (the Cancel or Disconnect of the wait
// it runs in): a driver that can connect step by step waits for its socket and for this at
// once, so a server or network that does not answer holds the connect no longer than the user
// lets it. A driver whose library connects in one blocking call goes on until its time is up.
class TConnectStop
{
  public:
    TConnectStop();
    ~TConnectStop();
    TConnectStop(const TConnectStop&) = delete;
    TConnectStop& operator=(const TConnectStop&) = delete;

    // While it lives a connect is under way; a stop that came before it no longer counts.
    class TConnecting
    {
      public:
        explicit TConnecting(TConnectStop& stop);
        ~TConnecting();
        TConnecting(const TConnecting&) = delete;
        TConnecting& operator=(const TConnecting&) = delete;

      private:
        TConnectStop& stop_;
    };

    // From any thread: stops the connect under way (its waits end at once, and so does every
    // later one); false when none is.
    bool Stop();

    // What a wait saw: the connect stopped, else the events that came on the socket (none: the
    // time was up).
    struct TWaited {
        bool Stopped = false;
        short Events = 0;
    };
    // Waits for the events (poll's POLLIN, POLLOUT) on the socket, up to timeoutMs (-1: no
    // limit), or until the connect is stopped.
    TWaited Wait(int socket, short events, int timeoutMs);

  private:
    std::mutex mutex_;
    bool connecting_ = false;
    bool stopped_ = false;
    // Readable once stopped, until the next connect begins.
    int wake_ = -1;
};
