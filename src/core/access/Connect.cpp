/*
 * Opens a connection from what the user typed. It readies the target through an optional preparer,
 * closes the current connection, and builds client parameters for the connection type. It then
 * opens a new component through an optional wait hook, works out the server kind, and registers
 * the connection with the manager. Data-source connections are classified by keywords in the
 * driver description from the user's and system's data-source lists. Servers used with some types
 * are kept in the settings store to be offered again.
 */
#include "core/access/Connect.h"

#include <algorithm>
#include <cstdlib>

#include "core/Exception.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/client/TOdbcConnection.h"
#include "core/settings/ESettingsNotSaved.h"
#include "core/settings/TConfig.h"
#include "core/settings/TSettingsStore.h"
#include "core/text/TextRoutines.h"

namespace
{

const char* const ApplicationTitle = "Quendralith";
constexpr const char* PreferencesSection = "Environment\\Preferences";
// Seconds a connect waits for a server that does not answer; 0 waits as long as the library.
constexpr const char* ConnectTimeoutValue = "ConnectTimeout";

// One key per connection type; each remembered server is a boolean value named after the server.
AnsiString RememberedServersKey(ConnectionType type)
{
    return "\\Software\\Quendralith\\DB\\" + ConnectionTypeName(type);
}

// Strips spaces only, not tabs: "  x " gives "x", and a text of spaces alone gives "".
AnsiString Trimmed(const AnsiString& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == AnsiString::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The driver text recorded for a data source: the user's list first, then the system's.
AnsiString DriverText(const AnsiString& dataSource)
{
    // User sources are searched before system ones, so a user entry of the same name wins; a match
    // with a blank description is passed over and the search goes on.
    for (bool user : {true, false}) {
        for (const auto& [name, description] : TOdbcConnection::DataSources(user)) {
            if (name == dataSource) {
                // Lowercased so that the lowercase keywords of ServerTypeFromDataSource match.
                const AnsiString text = LowerCase(Trimmed(description));
                if (!text.empty())
                    return text;
            }
        }
    }
    return "";
}

struct ComponentSetup {
    TClientKind Kind;
    TConnectParams Params;
};

// How each connection type reaches its server. The vendor servers that run no Linux client
// of their own here (Oracle, SQL Server, DB2, SQL Anywhere) are reached through the ODBC data
// source named like the server.
ComponentSetup SetupFor(ConnectionType type, const AnsiString& user, const AnsiString& password,
                        const AnsiString& server, ConnectExtra extra, const AnsiString& database,
                        int port)
{
    // ODBC is the default; only Firebird, PostgreSQL and MySQL switch to their own client below.
    ComponentSetup setup{TClientKind::ODBC, {}};
    TConnectParams& params = setup.Params;
    params.Server = server;
    params.User = user;
    params.Password = password;
    params.ApplicationName = ApplicationTitle;
    // Read on each connect, so a changed setting applies to the next one.
    params.ConnectTimeout =
        TConfig::Instance()
            ->OpenSection(PreferencesSection)
            ->ReadInteger(ConnectTimeoutValue, TConnectParams::DefaultConnectTimeout);
    switch (type) {
    case ctype::Oracle:
        // For Oracle, extra values 1 and 2 are refused before any connect is tried.
        if (extra == 1 || extra == 2)
            throw Exception(AnsiString("Connect mode ") + (extra == 1 ? "SysDBA" : "SysOper") +
                            " is not available through the ODBC driver");
        break;
    case ctype::MSSQL:
        params.Database = database;
        // This option also becomes the connect's wait time in ConnectSeconds, in place of the
        // setting.
        params.Options.emplace_back("LoginTimeout", "5");
        if (extra == 1)
            params.Options.emplace_back("Trusted_Connection", "yes");
        break;
    case ctype::Firebird:
        setup.Kind = TClientKind::Firebird;
        params.Options.emplace_back("SQL DIALECT", "3");
        break;
    case ctype::PostgreSQL:
        setup.Kind = TClientKind::PostgreSQL;
        params.Port = port;
        params.Database = database;
        break;
    case ctype::MySQL:
        setup.Kind = TClientKind::MySQL;
        params.Port = port;
        // An empty name is sent as "mysql", but the attributes registered later keep the empty
        // text as passed in.
        params.Database = database.empty() ? "mysql" : database;
        break;
    default:
        break;
    }
    return setup;
}

ServerType ServerTypeOf(ConnectionType type, const AnsiString& server)
{
    switch (type) {
    case ctype::Oracle:
        return stype::Oracle;
    case ctype::MSSQL:
        return stype::MSSQL;
    case ctype::DB2:
        return stype::DB2;
    case ctype::Sybase:
        return stype::Sybase;
    case ctype::Firebird:
        return stype::Firebird;
    case ctype::PostgreSQL:
        return stype::PostgreSQL;
    case ctype::MySQL:
        return stype::MySQL;
    default:
        // Any other connection type is classified from the data source's driver text.
        return ServerTypeFromDataSource(server);
    }
}

// The time a connect is given: a data source's own login limit where one is set (SQL Server's),
// else the "ConnectTimeout" setting.
int ConnectSeconds(const TConnectParams& params)
{
    // The first LoginTimeout found wins; atoi turns "5" into 5 and a non-number into 0, which the
    // notice reads as no limit of its own.
    for (const auto& [key, value] : params.Options)
        if (key == "LoginTimeout")
            return std::atoi(value.c_str());
    return params.ConnectTimeout;
}

ConnectPreparer& ThePreparer()
{
    static ConnectPreparer preparer;
    return preparer;
}

ConnectWait& TheConnectWait()
{
    static ConnectWait wait;
    return wait;
}

} // namespace

void SetConnectPreparer(ConnectPreparer preparer)
{
    ThePreparer() = std::move(preparer);
}

void SetConnectWait(ConnectWait wait)
{
    TheConnectWait() = std::move(wait);
}

bool OpenConnection(ConnectionType type, const AnsiString& user, const AnsiString& password,
                    const AnsiString& server, ConnectExtra extra, const AnsiString& database,
                    ServerType& serverType, int port)
{
    // Before the current connection closes: a database that cannot be readied leaves it open.
    if (ThePreparer())
        ThePreparer()(type, server);
    // The current connection is closed before the new one is tried, so a failed connect leaves it
    // closed.
    TDatabaseManager* manager = TDatabaseManager::Instance();
    if (auto current = manager->GetConnection())
        current->Close();

    ComponentSetup setup = SetupFor(type, user, password, server, extra, database, port);
    const int seconds = ConnectSeconds(setup.Params);
    // The manager owns the component from here on, even when the connect then fails.
    TCustomConnection* component =
        manager->Own(std::make_unique<TCustomConnection>(setup.Kind, std::move(setup.Params)));
    // A fresh GUID-based name per component, so no two components share a database name.
    component->DatabaseName = "DB" + NewGUIDText();
    // The notice is empty when the client can stop its connect; otherwise it tells how the connect
    // will end.
    if (TheConnectWait()) {
        TheConnectWait()([component] { component->Open(); },
                         component->Client().ConnectCanBeStopped()
                             ? AnsiString()
                             : UnstoppableConnectNotice(seconds));
    } else
        component->Open();
    // A connect that returns without error but leaves the component closed gives false rather than
    // an exception.
    if (!component->Connected())
        return false;

    serverType = ServerTypeOf(type, server);
    // Remembers only the types whose values lie from DB2 to MySQL inclusive, so the order of the
    // ConnectionType values decides which are kept.
    if (type >= ctype::DB2 && type <= ctype::MySQL)
        RememberServer(type, server);
    manager->AddConnection(component, {type, serverType, server, user, database, port});
    return true;
}

AnsiString UnstoppableConnectNotice(int seconds)
{
    // Zero or less means no limit of its own: 0 gives the library text, and 30 gives "ends by its
    // timeout of 30 seconds".
    if (seconds <= 0)
        return "This connect cannot be stopped: it ends when the client library gives up.";
    return "This connect cannot be stopped: it ends by its timeout of " + std::to_string(seconds) +
           " seconds.";
}

ServerType ServerTypeFromDataSource(const AnsiString& dataSource)
{
    const AnsiString text = DriverText(dataSource);
    struct Rule {
        const char* keyword;
        ServerType type;
    };
    static const Rule rules[] = {{"sql server", stype::MSSQL},      {"oracle", stype::Oracle},
                                 {"postgresql", stype::PostgreSQL}, {"mysql", stype::MySQL},
                                 {"mariadb", stype::MySQL},         {"db2", stype::DB2},
                                 {"informix", stype::Informix},     {"interbase", stype::Firebird},
                                 {"firebird", stype::Firebird},     {"anywhere", stype::Sybase},
                                 {"sybase", stype::Sybase}};
    // No matching data source, or a blank description, gives Other.
    if (text.empty())
        return stype::Other;
    // Rules are tried in order and the first keyword found wins; "interbase" and "firebird" both
    // give Firebird.
    for (const Rule& rule : rules)
        if (text.find(rule.keyword) != AnsiString::npos)
            return rule.type;
    return stype::Other;
}

void LoadDataSourceNames(TStrings* list)
{
    list->Clear();
    // User names come first and system names second; a name in both lists appears twice.
    for (bool user : {true, false})
        for (const auto& source : TOdbcConnection::DataSources(user))
            list->Add(source.first);
}

void RememberServer(ConnectionType type, const AnsiString& server)
{
    TSettingsStore store;
    // A failed save is dropped because the store reports it itself, so the connect still succeeds.
    try {
        if (store.OpenKey(RememberedServersKey(type), true))
            store.WriteBool(server, true);
    } catch (const ESettingsNotSaved&) {
        // Told once by the store: the connection opens all the same.
    }
    store.CloseKey();
}

void LoadRememberedServers(TStrings* list, ConnectionType type)
{
    list->Clear();
    TSettingsStore store;
    // A type with no remembered servers leaves the list empty.
    if (!store.OpenKey(RememberedServersKey(type), false))
        return;
    for (const AnsiString& name : store.GetValueNames())
        list->Add(name);
}
