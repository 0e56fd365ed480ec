#pragma once

#include <cstdint>
#include <vector>

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"

// One saved login: what the connect dialog needs to connect again.
struct TLogin {
    AnsiString User;
    AnsiString Password;   // plain in memory; empty when not saved
    AnsiString Service;    // server, service, alias, data source or database file, as typed
    AnsiString ConnType;   // display name of the connection type ("<Using ODBC>", ...)
    ServerType DbType = 0; // server type found when the login last connected
    bool SavePassword = false;
    int ExtraParam = 0; // the connect dialog's extra choice
    int Port = 0;
    AnsiString ExtraString; // database name
    AnsiString Time;        // last successful connect, "yy.MM.dd HH:mm"

    // Through ODBC or the BDE, whose data sources and aliases share one name space.
    bool ThroughDataSource() const;
    // Two logins are one entry when they reach the same place the same way: connection type,
    // server, port, user and database are equal (case counts); the port only for a type that
    // has one (an ODBC login once saved with a port it never used is the same entry). A
    // PostgreSQL and a MySQL login of one user on one host are two.
    bool IsSameEntry(const TLogin& other) const;
    AnsiString Caption() const { return User + "@" + Service; }
};

using TLogins = std::vector<TLogin>;
