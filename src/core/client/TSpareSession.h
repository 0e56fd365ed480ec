#pragma once

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

class TClientConnection;

// A session of a connection's own opened before it is needed, on a thread of its own, so a
// result that is read on a session of its own finds one standing instead of waiting for a
// connect: never more than one at a time, opened again each time one is taken, closed with the
// connection. A spare that could not be opened is never reported: the caller opens one itself
// and reports what goes wrong then.
class TSpareSession
{
  public:
    // open makes a session ready for results; it runs on the spare's own thread.
    explicit TSpareSession(std::function<std::unique_ptr<TClientConnection>()> open);
    ~TSpareSession();
    TSpareSession(const TSpareSession&) = delete;
    TSpareSession& operator=(const TSpareSession&) = delete;

    // Starts opening a spare unless one stands or is being opened.
    void Prepare();
    // The spare (once opened, when its opening is still under way) and starts opening the next;
    // null when none was prepared or it could not be opened.
    std::unique_ptr<TClientConnection> Take();
    // Closes the spare. One still being opened is not waited for (its server may not answer):
    // its thread closes it as soon as it stands, and the program waits for that thread as it
    // ends.
    void Close();

    // Whether a standing session's socket has heard nothing: an idle session's server says
    // something only as it ends the session.
    static bool Quiet(int socket);

  private:
    // Whether an opening's session is still wanted once it stands, and whether it was kept.
    struct TClaim {
        std::mutex Mutex;
        bool Wanted = true;
        bool Kept = false;
    };
    struct TOpening {
        std::shared_ptr<TClaim> Claim;
        std::future<std::unique_ptr<TClientConnection>> Session;
    };

    // The spare once opened (null: none, or it could not be opened); none is left after.
    std::unique_ptr<TClientConnection> Opened();

    std::function<std::unique_ptr<TClientConnection>()> open_;
    std::optional<TOpening> next_;
};
