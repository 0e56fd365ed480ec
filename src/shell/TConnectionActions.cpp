/*
 * Decides, from a few facts about the current connection, which catalog commands are enabled,
 * whether the databases box appears, which entry it selects after a connect, and how a session
 * switches database. Each function is a lookup on the server and connection type plus its
 * arguments; none of them touches a connection.
 */
#include "shell/TConnectionActions.h"

#include <QString>

#include "dialects/ISQL.h"

namespace
{
// The commands every connection with a dialect offers.
const char* const CatalogCommands[] = {"actTables", "actObjects", "actIndexes", "actConstraints",
                                       "actUsers"};
// The commands only some servers offer.
const char* const ServerCommands[] = {"actSessions", "actTablespaces", "actJavaObjects",
                                      "actDBLinks",  "actDirectories", "actDomains",
                                      "actJobs",     "actSynonyms"};

int IndexOfName(const std::vector<AnsiString>& entries, const AnsiString& name)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (QString::fromStdString(entries[i])
                .compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    // Returning 0 for no match makes a missing name select the first entry, which looks the same
    // as a real match at index 0.
    return 0;
}
} // namespace

std::map<std::string, bool> TConnectionActions::States(const TConnectionFacts& facts)
{
    std::map<std::string, bool> states;
    // Catalog commands follow the dialect alone; server commands start enabled only for Oracle,
    // and the switch below then turns single commands on or off per server.
    for (const char* command : CatalogCommands)
        states[command] = facts.HasDialect;
    for (const char* command : ServerCommands)
        states[command] = facts.Server == stype::Oracle;
    // Example: PostgreSQL with a dialect, release before 7.5: the catalog commands are on,
    // actDomains is on, and actTablespaces and the other server commands are off.
    switch (facts.Server) {
    case stype::Oracle:
        states["actDictionary"] = true;
        break;
    case stype::MySQL:
        states["actConstraints"] = false;
        states["actSessions"] = true;
        break;
    case stype::PostgreSQL:
        states["actDomains"] = true;
        states["actTablespaces"] = facts.AtLeast7_5;
        break;
    case stype::Firebird:
        states["actDomains"] = true;
        break;
    case stype::DB2:
        states["actTablespaces"] = true;
        states["actSynonyms"] = true;
        break;
    default:
        break;
    }
    if (!facts.HasDialect)
        for (const char* command : CatalogCommands)
            states[command] = false;
    states["actBDE"] = facts.Connection == ctype::BDE;
    return states;
}

bool TConnectionActions::ShowsDatabasesBox(ServerType server)
{
    return server == stype::Oracle || server == stype::MSSQL || server == stype::MySQL ||
           server == stype::PostgreSQL;
}

std::optional<int> TConnectionActions::DatabaseToSelect(ServerType server,
                                                        ConnectionType connection,
                                                        const std::vector<AnsiString>& entries,
                                                        const AnsiString& currentUser,
                                                        const AnsiString& savedDatabase)
{
    switch (server) {
    case stype::MSSQL:
        if (connection != ctype::MSSQL)
            return std::nullopt;
        // Example: entries {"MASTER", "sales"} with no saved database give index 0, since the
        // names compare regardless of case.
        return IndexOfName(entries, savedDatabase.empty() ? AnsiString("master") : savedDatabase);
    case stype::PostgreSQL:
        return IndexOfName(entries, PostgreSQLStartSchema);
    default:
        // Other servers, Oracle among them, select the entry that bears the logged-in user's name.
        return IndexOfName(entries, currentUser);
    }
}

AnsiString TConnectionActions::UseDatabaseSQL(ISQL& dialect, const AnsiString& name)
{
    return "use " + dialect.QuoteName(name);
}

bool TConnectionActions::SwitchesBySchema(ServerType server)
{
    return server == stype::Oracle || server == stype::PostgreSQL;
}
