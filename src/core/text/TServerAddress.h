#pragma once

#include <utility>
#include <vector>

#include "core/AnsiString.h"

// A server as the user reads it: its name, with its port only where the port tells it apart
// from another entry of the same list that reads the same without it.
class TServerAddress
{
  public:
    // An entry of a list: the text it reads by without its port, and its port (0: the client's
    // default).
    using TEntry = std::pair<AnsiString, int>;

    // "host:port" ("[::1]:5433" for an IPv6 address); the server alone for port 0.
    static AnsiString WithPort(const AnsiString& server, int port);
    // Whether another entry reads the same as this one but has another port.
    static bool PortTellsApart(const TEntry& entry, const std::vector<TEntry>& entries);
};
