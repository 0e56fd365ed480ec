#pragma once

#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

class TClientConnection;

// A session of a connection's own opened before it is needed, on a thread of its own, so a
// result that is read on a session of its own finds one standing instead of waiting for a
// connect: never more than one at a time, opened again after one is taken, closed with the
// connection. A session whose result was read to its end is given back and stands as the next
// spare. A spare that could not be opened is never reported: the caller opens one itself and
// reports what goes wrong then. Its members may be called from any thread.
class TSpareSession
{
  public:
    // open makes a session ready for results; it runs on the spare's own thread.
    explicit TSpareSession(std::function<std::unique_ptr<TClientConnection>()> open);
    ~TSpareSession();
    TSpareSession(const TSpareSession&) = delete;
    TSpareSession& operator=(const TSpareSession&) = delete;

    // Starts opening a spare unless one stands or is being opened; sessions given back are kept
    // from now on.
    void Prepare();
    // The spare (once opened, when its opening is still under way); null when none was prepared,
    // it could not be opened, or the wait for it was given up.
    std::unique_ptr<TClientConnection> Take();
    // From another thread, when the work taking the spare is broken off (its server does not
    // answer): a Take waiting for the spare's opening returns null at once, and so does every
    // Take until the next Prepare. The opening goes on by itself and closes its session.
    void GiveUpWaiting();
    // After a Take, once the taken session's first rows are in (an opening would compete with
    // them): starts opening the next spare unless one stands, is being opened or the spare was
    // closed.
    void Replenish();
    // Replenishes as it goes, however the result's opening ended.
    class TReplenishing
    {
      public:
        explicit TReplenishing(TSpareSession& spare) : spare_(spare) {}
        ~TReplenishing();
        TReplenishing(const TReplenishing&) = delete;
        TReplenishing& operator=(const TReplenishing&) = delete;

      private:
        TSpareSession& spare_;
    };
    // A session taken before, ready for the next result: it stands as the spare, in place of one
    // standing or being opened (a session that has read is quicker to read again than a new
    // one); it is closed when the spare was closed.
    void GiveBack(std::unique_ptr<TClientConnection> session);
    // What a result read to its end does with its session: made ready for the next result by
    // readyAgain (false: it cannot be, and closes), it is given back to spare while that lives.
    static std::function<void(std::unique_ptr<TClientConnection>)>
    GivingBack(std::weak_ptr<TSpareSession> spare,
               std::function<bool(TClientConnection&)> readyAgain);
    // Closes the spare, and every session given back until the next Prepare. One still being
    // opened is not waited for (its server may not answer): its thread closes it as soon as it
    // stands, and the program waits for that thread as it ends.
    void Close();

    // Whether a standing session's socket has heard nothing: an idle session's server says
    // something only as it ends the session.
    static bool Quiet(int socket);

  private:
    // Whether an opening's session is still wanted once it stands, whether it was kept, whether
    // the opening has ended (with a session or without) and whether its taker stopped waiting.
    struct TClaim {
        std::mutex Mutex;
        std::condition_variable Changed;
        bool Wanted = true;
        bool Kept = false;
        bool Ended = false;
        bool GivenUp = false;

        void End();
        void GiveUp();
        // False when given up before the opening ended.
        bool WaitEnded();
    };
    struct TOpening {
        std::shared_ptr<TClaim> Claim;
        std::future<std::unique_ptr<TClientConnection>> Session;
    };

    void PrepareLocked();
    // Lets an opening go: its session is closed now if it stands, else by its own thread.
    static void LetGo(TOpening opening);
    // The opening's session once opened (null: it could not be opened).
    static std::unique_ptr<TClientConnection> Opened(TOpening opening);

    std::function<std::unique_ptr<TClientConnection>()> open_;
    std::mutex mutex_;
    std::optional<TOpening> next_;
    bool keeping_ = false;
    // The opening a Take waits for, and whether waits are given up.
    std::shared_ptr<TClaim> waitedOn_;
    bool givingUp_ = false;
};
