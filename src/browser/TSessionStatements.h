#pragma once

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"

// The sessions window's statements and questions. A session is named by the cells of the
// row the user picked; they reach a kill or disconnect statement only as whole numbers, so a
// cell holding anything else (text a server or another user put there) is refused instead of
// being run as SQL.
class TSessionStatements
{
  public:
    static constexpr const char* ErrorPrefix =
        "Table does not exists or user has no permission to use it.\n";

    // The query that lists the sessions: the process list on MySQL.
    static AnsiString SessionsSQL(ServerType server);
    // The locks held and requested; empty where the server has no such list here.
    static AnsiString LocksSQL(ServerType server);
    static bool HasLocks(ServerType server) { return server == stype::Oracle; }
    // Disconnecting after the transaction is a statement of Oracle's alone.
    static bool CanDisconnect(ServerType server) { return server == stype::Oracle; }

    // The session's number as it goes into a statement; throws when the cell is not a
    // non-negative whole number.
    static AnsiString Number(const AnsiString& cell);

    // id is the process id on MySQL, the SID elsewhere; serial is unused on MySQL.
    static AnsiString KillQuestion(ServerType server, const AnsiString& id,
                                   const AnsiString& serial);
    static AnsiString Kill(ServerType server, const AnsiString& id, const AnsiString& serial);
    static AnsiString DisconnectQuestion(const AnsiString& sid, const AnsiString& serial);
    static AnsiString Disconnect(const AnsiString& sid, const AnsiString& serial);
};
