#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"

class ISQL;

// What the main window knows of the current connection when it sets its commands.
struct TConnectionFacts {
    ServerType Server = stype::None;
    ConnectionType Connection = ctype::None;
    bool HasDialect = false;
    // The server is release 7.5 or later (PostgreSQL tablespaces).
    bool AtLeast7_5 = false;
};

// Which catalog commands and boxes of the main window a connection offers.
class TConnectionActions
{
  public:
    // The schema a PostgreSQL connection browses after a connect.
    static constexpr const char* PostgreSQLStartSchema = "public";

    // The enabled state of every command the connection decides, by action name; commands
    // absent from the map keep their state.
    static std::map<std::string, bool> States(const TConnectionFacts& facts);
    // Oracle, SQL Server, MySQL and PostgreSQL list schemas or databases to switch between.
    static bool ShowsDatabasesBox(ServerType server);
    // The entry of the databases box to select after a connect; empty when the box keeps
    // its selection (SQL Server reached through anything but its own client). Entries
    // compare without regard to case; a name not found gives 0.
    static std::optional<int> DatabaseToSelect(ServerType server, ConnectionType connection,
                                               const std::vector<AnsiString>& entries,
                                               const AnsiString& currentUser,
                                               const AnsiString& savedDatabase);
    // Switches the database of a SQL Server or MySQL session; the name is one identifier,
    // quoted by the dialect, so no name can add to the statement.
    static AnsiString UseDatabaseSQL(ISQL& dialect, const AnsiString& name);
    // Oracle and PostgreSQL switch the dialect's schema; the others run "use".
    static bool SwitchesBySchema(ServerType server);
};
