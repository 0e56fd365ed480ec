#pragma once

#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "core/AnsiString.h"
#include "core/access/Attributes.h"
#include "core/text/TServerAddress.h"

class TManagedConnection;

// Finds again the connections that saved windows worked on: one already open in this run,
// else one opened from the saved login that names it. Each connection is tried once; one
// that cannot be opened is reported once, and its windows are skipped.
class TSavedConnections
{
  public:
    // Asks for the password of a login that keeps none; false when the user cancels.
    using PasswordPrompt = std::function<bool(AnsiString& password)>;
    // Shows why a connection could not be opened.
    using Report = std::function<void(const AnsiString& message)>;

    TSavedConnections(PasswordPrompt askPassword, Report report);

    // The entry of the connection, or nullptr when it cannot be opened. Opening one leaves
    // the sessions of the others open; the current entry afterwards is the one returned. A
    // saved login opens it: one of that port, or of any port when port is -1.
    TManagedConnection* Find(const Attributes& saved, int port = -1);

    // A connection the saved windows name: two that differ by their ports alone are told
    // apart by them.
    void Know(const Attributes& saved, int port);
    // "user@server (database)", the server with its port where that tells it apart.
    AnsiString Describe(const Attributes& connection, int port) const;

  private:
    using Key = std::tuple<int, AnsiString, AnsiString, AnsiString, int>;
    TManagedConnection* Open(const Attributes& saved, int port);

    PasswordPrompt askPassword_;
    Report report_;
    std::map<Key, TManagedConnection*> tried_;
    std::vector<TServerAddress::TEntry> known_;
};
