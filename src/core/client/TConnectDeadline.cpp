#include "core/client/TConnectDeadline.h"

#include <algorithm>
#include <cctype>
#include <string>

TConnectDeadline::TConnectDeadline(int seconds, AnsiString server)
    : seconds_(seconds), server_(std::move(server)), start_(std::chrono::steady_clock::now())
{
}

AnsiString TConnectDeadline::HostPort(const AnsiString& host, int port, int defaultPort)
{
    if (host.starts_with("/"))
        return host;
    return (host.empty() ? AnsiString("localhost") : host) + ":" +
           std::to_string(port != 0 ? port : defaultPort);
}

// Libraries count their limit in whole seconds (libpq's clock may end up to one second
// early): a failure within the last second of a longer limit counts as the limit.
bool TConnectDeadline::Expired() const
{
    const auto limit = std::chrono::seconds(std::max(seconds_ - 1, 1));
    return seconds_ > 0 && std::chrono::steady_clock::now() - start_ >= limit;
}

EDatabaseError TConnectDeadline::Failure(EDatabaseError libraryError) const
{
    libraryError.ConnectionLost = false; // never was a session to lose
    if (!Expired())
        return libraryError;
    AnsiString detail = libraryError.Message();
    while (!detail.empty() && std::isspace(static_cast<unsigned char>(detail.back())))
        detail.pop_back();
    EDatabaseError timeout("The server " + server_ + " did not answer within " +
                               std::to_string(seconds_) + " seconds (" + detail + ")",
                           libraryError.SqlState, libraryError.NativeCode);
    return timeout;
}

EDatabaseError TConnectDeadline::Cancelled() const
{
    // The user's Cancel, told in the connect's own words.
    EDatabaseError cancelled("The connect to " + server_ + " was cancelled.");
    cancelled.Cancelled = true;
    return cancelled;
}

int TConnectDeadline::RemainingMs() const
{
    if (seconds_ <= 0)
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        start_ + std::chrono::seconds(seconds_) - std::chrono::steady_clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}
