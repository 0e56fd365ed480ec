#pragma once

#include <memory>
#include <mutex>
#include <vector>

class TClientConnection;

// The sessions of its own that a connection opens and reads results on (a paged result that
// must leave the user's session free): a cancel of the connection reaches the one busy for it
// now, from any thread.
class TOwnSessions
{
  public:
    // While it lives, session works for the connection whose sessions these are.
    class TBusy
    {
      public:
        TBusy(std::shared_ptr<TOwnSessions> sessions, TClientConnection& session);
        ~TBusy();
        TBusy(const TBusy&) = delete;
        TBusy& operator=(const TBusy&) = delete;

      private:
        std::shared_ptr<TOwnSessions> sessions_;
        TClientConnection& session_;
    };

    // While it lives, a session of the connection's own is being opened for the connection's
    // call, which runs nothing on the connection's session meanwhile.
    class TOpening
    {
      public:
        explicit TOpening(std::shared_ptr<TOwnSessions> sessions);
        ~TOpening();
        TOpening(const TOpening&) = delete;
        TOpening& operator=(const TOpening&) = delete;

      private:
        std::shared_ptr<TOwnSessions> sessions_;
    };

    // Asks the sessions busy for the connection to stop their statements; false when none is
    // busy nor being opened, so that the call runs on the connection's own session.
    bool CancelBusy();
    // Whether a session works for the connection now.
    bool AnyBusy();

  private:
    std::mutex mutex_;
    std::vector<TClientConnection*> busy_;
    int opening_ = 0;
};
