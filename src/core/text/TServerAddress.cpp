#include "core/text/TServerAddress.h"

#include <algorithm>
#include <cctype>

AnsiString TServerAddress::WithPort(const AnsiString& server, int port)
{
    if (port == 0)
        return server;
    // An IPv6 address is bracketed, as in a URL, so that its own colons stay apart from the port.
    const bool address =
        server.find(':') != AnsiString::npos && std::ranges::all_of(server, [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.' || c == '%';
        });
    return (address ? "[" + server + "]" : server) + ":" + std::to_string(port);
}

bool TServerAddress::PortTellsApart(const TEntry& entry, const std::vector<TEntry>& entries)
{
    return std::ranges::any_of(entries, [&entry](const TEntry& other) {
        return other.first == entry.first && other.second != entry.second;
    });
}
