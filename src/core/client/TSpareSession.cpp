#include "core/client/TSpareSession.h"

#include <chrono>
#include <mutex>
#include <poll.h>
#include <utility>
#include <vector>

#include "core/client/TClientConnection.h"

namespace
{

using TSessionFuture = std::future<std::unique_ptr<TClientConnection>>;

bool Ended(const TSessionFuture& opening)
{
    return opening.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Openings whose connection closed before they stood. Destroyed as the program ends, which
// waits for each to end.
class TLetGo
{
  public:
    static void Add(TSessionFuture opening)
    {
        static TLetGo letGo;
        std::lock_guard lock(letGo.mutex_);
        // Those that ended meanwhile are done with.
        std::erase_if(letGo.openings_, Ended);
        letGo.openings_.push_back(std::move(opening));
    }

  private:
    std::mutex mutex_;
    std::vector<TSessionFuture> openings_;
};

} // namespace

TSpareSession::TSpareSession(std::function<std::unique_ptr<TClientConnection>()> open)
    : open_(std::move(open))
{
}

TSpareSession::~TSpareSession()
{
    Close();
}

void TSpareSession::Prepare()
{
    if (next_)
        return;
    auto claim = std::make_shared<TClaim>();
    auto open = [open = open_, claim]() -> std::unique_ptr<TClientConnection> {
        std::unique_ptr<TClientConnection> session = open();
        std::lock_guard lock(claim->Mutex);
        // Closed here, on this thread, when its connection has gone meanwhile.
        if (!claim->Wanted)
            return nullptr;
        claim->Kept = true;
        return session;
    };
    next_ = TOpening{claim, std::async(std::launch::async, std::move(open))};
}

std::unique_ptr<TClientConnection> TSpareSession::Take()
{
    std::unique_ptr<TClientConnection> spare = Opened();
    Prepare();
    return spare;
}

void TSpareSession::Close()
{
    if (!next_)
        return;
    bool kept = false;
    {
        std::lock_guard lock(next_->Claim->Mutex);
        next_->Claim->Wanted = false;
        kept = next_->Claim->Kept;
    }
    // A session kept is handed over at once; one that failed has ended too.
    if (kept || Ended(next_->Session))
        Opened().reset();
    else
        TLetGo::Add(std::move(std::exchange(next_, std::nullopt)->Session));
}

std::unique_ptr<TClientConnection> TSpareSession::Opened()
{
    if (!next_)
        return nullptr;
    TSessionFuture opening = std::move(std::exchange(next_, std::nullopt)->Session);
    try {
        return opening.get();
    } catch (...) {
        // The server refused or did not answer: the session opened in its place says why.
        return nullptr;
    }
}

bool TSpareSession::Quiet(int socket)
{
    pollfd heard{socket, POLLIN, 0};
    return socket >= 0 && ::poll(&heard, 1, 0) == 0;
}
