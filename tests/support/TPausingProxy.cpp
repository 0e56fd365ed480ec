/*
 * Relays TCP sessions from clients on the loopback to the target on one thread that polls every
 * socket and a wake pipe, which Pause, Resume and the hold calls write to. Each session has two
 * flows; a flow either reads its source while nothing is held or writes what it holds to its
 * target, so a slow reader backs up only its own flow. Bytes from clients are searched for the
 * trigger; a hit moves on to the next trigger or pauses. Accepted clients wait in a held list
 * until new sessions are taken, and only then does each get its own server connection.
 */
#include "support/TPausingProxy.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

// The most one recv takes at once, into a buffer on the stack.
constexpr std::size_t ChunkBytes = 65536;
// What a flow keeps of what it read, to find a trigger text cut between two reads.
constexpr std::size_t KeptBytes = 1024;

// Adds O_NONBLOCK to the descriptor's flags, keeping the others.
void NonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// A file descriptor closed with its owner.
class TFd
{
  public:
    // -1 owns nothing; the destructor closes only a descriptor that is not negative.
    explicit TFd(int fd = -1) : fd_(fd) {}
    ~TFd()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    // The moved-from object is left at -1, so only one owner closes the descriptor.
    TFd(TFd&& other) noexcept : fd_(other.Release()) {}
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

// Resolves the host as IPv4 only and connects blocking; returns a descriptor the caller owns, or
// -1 with the socket already closed by its TFd.
int ConnectTo(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    // Frees the address list on every return from here on.
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> freed(found, &freeaddrinfo);
    TFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0 || connect(fd.Get(), found->ai_addr, found->ai_addrlen) != 0)
        return -1;
    return fd.Release();
}

// One direction of a session: what was read from one end and not yet written to the other.
struct TFlow {
    // The descriptors belong to the session; a flow only uses them.
    int From = -1;
    int To = -1;
    std::vector<char> Held;
    // The last bytes read, where a trigger text is looked for.
    std::string Recent;
    // Only the client-to-server flow is searched for the trigger.
    bool FromClient = false;
    bool Ended = false;
};

// Both directions of one session through the relay; its sockets close with it.
struct TSession {
    TSession(int client, int server) : Client(client), Server(server)
    {
        // Up reads the client and writes the server, Down the reverse; both share the session's
        // two descriptors.
        Up.From = Down.To = client;
        Up.To = Down.From = server;
        Up.FromClient = true;
    }
    // One ended direction ends the session; the serving loop erases it at the end of the pass,
    // which closes both sockets.
    bool Over() const { return Up.Ended || Down.Ended; }

    TFd Client;
    TFd Server;
    TFlow Up;   // client to server
    TFlow Down; // server to client
};

// Reads what the flow's source has, when nothing is held back for its target; true when the
// text came in with it.
bool ReadFlow(TFlow& flow, const std::string& trigger)
{
    char chunk[ChunkBytes];
    const ssize_t read = recv(flow.From, chunk, sizeof chunk, 0);
    if (read > 0) {
        flow.Held.insert(flow.Held.end(), chunk, chunk + read);
        // Only text that came now counts, cut or not from what came before.
        const std::size_t from =
            flow.Recent.size() -
            std::min(flow.Recent.size(), trigger.empty() ? 0 : trigger.size() - 1);
        // from was taken before this append, so a match may begin in the last trigger.size() - 1
        // old bytes but must end in the new ones: with trigger "SELECT" and 100 bytes kept, the
        // search starts at 95 and a SELECT wholly inside the old bytes is not found again.
        flow.Recent.append(chunk, std::size_t(read));
        const bool found = !trigger.empty() && flow.Recent.find(trigger, from) != std::string::npos;
        // Trimmed only after the search, so every new byte is searched even when a chunk is longer
        // than KeptBytes.
        if (flow.Recent.size() > KeptBytes)
            flow.Recent.erase(0, flow.Recent.size() - KeptBytes);
        return found;
    }
    // 0 is the peer closing; EAGAIN, EWOULDBLOCK and EINTR leave the flow open for the next pass,
    // while any other error ends it.
    if (read == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        flow.Ended = true;
    return false;
}

void WriteFlow(TFlow& flow)
{
    // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; a partial send leaves the
    // rest held for a later pass.
    const ssize_t written = send(flow.To, flow.Held.data(), flow.Held.size(), MSG_NOSIGNAL);
    if (written > 0)
        flow.Held.erase(flow.Held.begin(), flow.Held.begin() + written);
    else if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        flow.Ended = true;
}

// What the flow waits for: its source readable while nothing is held, else its target
// writable.
void Watch(TFlow& flow, std::vector<pollfd>& fds, std::vector<TFlow*>& flows)
{
    // A flow is read only while it holds nothing, so Held never grows past one chunk; fds and
    // flows grow together, keeping their indices aligned.
    const bool holding = !flow.Held.empty();
    fds.push_back({holding ? flow.To : flow.From, short(holding ? POLLOUT : POLLIN), 0});
    flows.push_back(&flow);
}

} // namespace

TPausingProxy::TPausingProxy(const std::string& host, int port)
    : targetHost_(host), targetPort_(port)
{
    TFd listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0; // the system's choice: relays of parallel tests never meet
    socklen_t length = sizeof address;
    // Any failed step throws, and the listener's TFd closes it; pipe2 is the last step, so a
    // failed pipe leaves no pipe ends open.
    if (listener.Get() < 0 ||
        bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) ||
        listen(listener.Get(), 64) ||
        getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &length) ||
        pipe2(wake_, O_CLOEXEC | O_NONBLOCK))
        throw std::runtime_error("cannot open a relay on 127.0.0.1");
    // getsockname gives the port the system chose for port 0.
    port_ = ntohs(address.sin_port);
    listener_ = listener.Release();
    NonBlocking(listener_);
    // The thread starts last, once every field it reads is set.
    thread_ = std::thread([this] { Serve(); });
}

TPausingProxy::~TPausingProxy()
{
    // stopping_ is set before the wake so the loop sees it on its next check, and the join makes
    // sure the thread no longer uses the descriptors closed below; the sessions close with the
    // thread's locals.
    stopping_ = true;
    Wake();
    thread_.join();
    close(listener_);
    close(wake_[0]);
    close(wake_[1]);
}

void TPausingProxy::Pause()
{
    // The wake makes the loop rebuild its poll set without the listener and the flows.
    paused_ = true;
    Wake();
}

void TPausingProxy::PauseAt(const std::string& text, const std::string& after)
{
    std::lock_guard lock(triggerMutex_);
    // With after, after is watched first and text is kept for once it is found: PauseAt("B", "A")
    // sets trigger "A" and next "B"; when A comes, Triggered makes "B" the trigger and leaves the
    // relay running; when B comes, no trigger is left and it pauses.
    trigger_ = after.empty() ? text : after;
    nextTrigger_ = after.empty() ? std::string() : text;
}

void TPausingProxy::Resume()
{
    {
        // Resume also drops any trigger still waiting, so an old PauseAt cannot pause the relay
        // later.
        std::lock_guard lock(triggerMutex_);
        trigger_.clear();
        nextTrigger_.clear();
    }
    paused_ = false;
    Wake();
}

void TPausingProxy::HoldNewSessions()
{
    holdingNew_ = true;
    Wake();
}

void TPausingProxy::TakeNewSessions()
{
    holdingNew_ = false;
    Wake();
}

std::string TPausingProxy::Trigger()
{
    std::lock_guard lock(triggerMutex_);
    return trigger_;
}

void TPausingProxy::Triggered()
{
    std::lock_guard lock(triggerMutex_);
    trigger_ = std::exchange(nextTrigger_, std::string());
    // The relay pauses only when no next trigger is left.
    paused_ = trigger_.empty();
}

void TPausingProxy::Wake()
{
    // One byte makes poll return; if a full non-blocking pipe drops it, the bytes already unread
    // wake the loop anyway.
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(wake_[1], &byte, 1);
}

void TPausingProxy::Serve()
{
    // Sessions and held clients are touched only by this thread; other threads see only their
    // counts, through the atomics.
    std::vector<std::unique_ptr<TSession>> sessions;
    std::vector<TFd> held;
    while (!stopping_) {
        // Index 0 is always the wake pipe; when not paused, index 1 is the listener and each later
        // index is a flow, and flows holds nullptr for the first two so its indices match fds.
        std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}};
        std::vector<TFlow*> flows = {nullptr};
        // paused_ is read once for building the set; while paused only the wake pipe is polled, so
        // no byte moves and no client is accepted.
        const bool paused = paused_;
        if (!paused) {
            fds.push_back({listener_, POLLIN, 0});
            flows.push_back(nullptr);
            for (const auto& session : sessions) {
                Watch(session->Up, fds, flows);
                Watch(session->Down, fds, flows);
            }
        }
        // Waits without a time limit; a failed poll, as on EINTR, starts the pass again.
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents) {
            // Emptied, so the same bytes do not wake the next poll.
            char drained[64];
            while (read(wake_[0], drained, sizeof drained) > 0) {
            }
        }
        if (paused)
            continue;
        if (fds[1].revents & POLLIN) {
            // accept4 makes the client non-blocking from the start.
            TFd client(accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            if (client.Get() >= 0)
                held.push_back(std::move(client));
        }
        // A held client whose server connection fails is dropped: its TFd closes it when held is
        // cleared.
        if (!holdingNew_) {
            for (TFd& client : held) {
                TFd server(ConnectTo(targetHost_, targetPort_));
                if (server.Get() >= 0) {
                    NonBlocking(server.Get());
                    sessions.push_back(
                        std::make_unique<TSession>(client.Release(), server.Release()));
                }
            }
            held.clear();
        }
        held_ = int(held.size());
        // paused_ is checked before each flow, so a trigger found in this pass stops every later
        // flow in it; sessions created above have no entries yet, and their pointers do not move
        // because each session sits behind a unique_ptr.
        for (std::size_t i = 2; i < fds.size() && !paused_; ++i) {
            if (!fds[i].revents)
                continue;
            TFlow& flow = *flows[i];
            // A flow with held bytes writes them before reading more, as Watch asked poll for.
            if (!flow.Held.empty())
                WriteFlow(flow);
            else if (ReadFlow(flow, flow.FromClient ? Trigger() : std::string()))
                Triggered();
        }
        std::erase_if(sessions, [](const auto& session) { return session->Over(); });
        sessions_ = int(sessions.size());
    }
}
