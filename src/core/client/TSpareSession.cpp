#include "core/client/TSpareSession.h"

#include <chrono>
#include <mutex>
#include <poll.h>
#include <system_error>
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

void TSpareSession::TClaim::End()
{
    {
        std::lock_guard lock(Mutex);
        Ended = true;
    }
    Changed.notify_all();
}

void TSpareSession::TClaim::GiveUp()
{
    {
        std::lock_guard lock(Mutex);
        GivenUp = true;
    }
    Changed.notify_all();
}

bool TSpareSession::TClaim::WaitEnded()
{
    std::unique_lock lock(Mutex);
    Changed.wait(lock, [this] { return Ended || GivenUp; });
    return Ended;
}

void TSpareSession::Prepare()
{
    std::lock_guard lock(mutex_);
    keeping_ = true;
    givingUp_ = false;
    PrepareLocked();
}

void TSpareSession::PrepareLocked()
{
    if (next_)
        return;
    auto claim = std::make_shared<TClaim>();
    auto open = [open = open_, claim]() -> std::unique_ptr<TClientConnection> {
        // Told however the opening ends.
        struct TEnding {
            TClaim& Claim;
            ~TEnding() { Claim.End(); }
        } ending{*claim};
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
    std::optional<TOpening> opening;
    {
        std::lock_guard lock(mutex_);
        opening = std::exchange(next_, std::nullopt);
        if (!opening)
            return nullptr;
        waitedOn_ = opening->Claim;
        if (givingUp_)
            opening->Claim->GiveUp();
    }
    // Waited for outside the lock: a session given back meanwhile stands as the next spare.
    const bool ended = opening->Claim->WaitEnded();
    {
        std::lock_guard lock(mutex_);
        waitedOn_.reset();
    }
    if (ended)
        return Opened(std::move(*opening));
    LetGo(std::move(*opening));
    return nullptr;
}

void TSpareSession::GiveUpWaiting()
{
    std::shared_ptr<TClaim> waited;
    {
        std::lock_guard lock(mutex_);
        givingUp_ = true;
        waited = waitedOn_;
    }
    if (waited)
        waited->GiveUp();
}

void TSpareSession::Replenish()
{
    std::lock_guard lock(mutex_);
    if (keeping_)
        PrepareLocked();
}

TSpareSession::TReplenishing::~TReplenishing()
{
    try {
        spare_.Replenish();
    } catch (const std::system_error&) {
        // No thread to open it on: the next result opens a session itself.
    }
}

void TSpareSession::GiveBack(std::unique_ptr<TClientConnection> session)
{
    std::optional<TOpening> replaced;
    {
        std::lock_guard lock(mutex_);
        if (!keeping_)
            return; // closed as it goes out of scope
        auto claim = std::make_shared<TClaim>();
        claim->Kept = true;
        claim->Ended = true;
        std::promise<std::unique_ptr<TClientConnection>> standing;
        standing.set_value(std::move(session));
        replaced = std::exchange(next_, TOpening{claim, standing.get_future()});
    }
    if (replaced)
        LetGo(std::move(*replaced));
}

std::function<void(std::unique_ptr<TClientConnection>)>
TSpareSession::GivingBack(std::weak_ptr<TSpareSession> spare,
                          std::function<bool(TClientConnection&)> readyAgain)
{
    return [spare = std::move(spare),
            readyAgain = std::move(readyAgain)](std::unique_ptr<TClientConnection> session) {
        const std::shared_ptr<TSpareSession> standing = spare.lock();
        if (standing && readyAgain(*session))
            standing->GiveBack(std::move(session));
    };
}

void TSpareSession::Close()
{
    std::optional<TOpening> opening;
    {
        std::lock_guard lock(mutex_);
        keeping_ = false;
        opening = std::exchange(next_, std::nullopt);
    }
    if (opening)
        LetGo(std::move(*opening));
}

void TSpareSession::LetGo(TOpening opening)
{
    bool kept = false;
    {
        std::lock_guard lock(opening.Claim->Mutex);
        opening.Claim->Wanted = false;
        kept = opening.Claim->Kept;
    }
    // A session kept is handed over at once; one that failed has ended too.
    if (kept || Ended(opening.Session))
        Opened(std::move(opening)).reset();
    else
        TLetGo::Add(std::move(opening.Session));
}

std::unique_ptr<TClientConnection> TSpareSession::Opened(TOpening opening)
{
    try {
        return opening.Session.get();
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
