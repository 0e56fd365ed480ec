/*
 * Builds each test's surroundings for a connection over the scripted driver. SetUp points the
 * settings store at a temporary folder, drops the database manager's instance, installs the
 * dialect factory, routes every error message into errors and makes the status bar; TearDown
 * undoes these in reverse. Connect scripts the first answers the dialect reads for the chosen
 * server kind and only then registers the connection and makes it current. Text and Number build
 * catalog columns for those answers, and Sent filters what the driver recorded.
 */
#include "ScriptedServerFixture.h"

#include "core/access/TDatabaseManager.h"
#include "core/settings/TConfig.h"
#include "core/settings/TSettingsStore.h"
#include "dialects/DialectFactory.h"
#include "support/RegisterConnection.h"

void ScriptedServerFixture::SetUp()
{
    ASSERT_TRUE(settings_.isValid());
    TConfig::Instance()->Close();
    TSettingsStore::SetFolder(settings_.path().toStdString());
    // Releasing the instance makes sure no connection from an earlier test is still current.
    TDatabaseManager::ReleaseInstance();
    InstallDialectFactory();
    // The previous handler is kept so TearDown can put it back.
    previous_ = ErrorBox::SetHandler(
        [this](const AnsiString& message, const AnsiString&) { errors.push_back(message); });
    statusBar = std::make_unique<TStatusBar>();
    statusBarField = statusBar.get();
}

void ScriptedServerFixture::TearDown()
{
    // The handler goes back before anything else is torn down.
    ErrorBox::SetHandler(previous_);
    statusBar.reset();
    TDatabaseManager::ReleaseInstance();
    TConfig::Instance()->Close();
    TSettingsStore::SetFolder("");
}

void ScriptedServerFixture::Connect(ServerType server)
{
    auto scripted = std::make_unique<TScriptedConnection>();
    driver = scripted.get();
    // Any server kind other than the three cases below connects as Oracle, under the name orcl.
    ConnectionType kind = ctype::Oracle;
    AnsiString name = "scripted";
    AnsiString user = "scott";
    switch (server) {
    case stype::MSSQL:
        kind = ctype::MSSQL;
        user = "alice";
        // These answers are scripted before RegisterConnection, since the dialect reads the login
        // user and the version as the connection is made.
        driver->OnContaining("AS default_schema")
            .Returns({Text("user_name"), Number("user_id"), Text("default_schema")},
                     {{"alice", "5", "dbo"}});
        driver->OnContaining("@@VERSION")
            .Returns({Text("version")}, {{"Microsoft SQL Server 2019 - 15.0.4322.2 (X64)"}});
        break;
    case stype::DB2:
        kind = ctype::DB2;
        user = "app";
        driver->OnContaining("current sqlid").Returns({Text("NAME")}, {{"APP"}});
        break;
    case stype::Sybase:
        kind = ctype::Sybase;
        user = "dba";
        driver->OnContaining("select user as usr").Returns({Text("usr")}, {{"DBA"}});
        break;
    default:
        name = "orcl";
        driver->OnContaining("FROM DUAL").Returns({Text("USER"), Number("UID")}, {{"SCOTT", "5"}});
        driver->OnContaining("V$VERSION").Returns({Text("BANNER")}, {{"Oracle Database 19c"}});
        break;
    }
    // The raw driver pointer was taken before scripted is moved here; after this only that pointer
    // reaches the driver.
    RegisterConnection(std::move(scripted), {kind, server, name, user, ""});
    connection = TDatabaseManager::Instance()->GetCurrent();
}

TColumnInfo ScriptedServerFixture::Text(const char* name)
{
    return TScriptedConnection::Column(name, ftString, 128);
}

TColumnInfo ScriptedServerFixture::Number(const char* name)
{
    return TScriptedConnection::Column(name, ftBCD);
}

std::vector<TScriptedStatement> ScriptedServerFixture::Sent(const AnsiString& part) const
{
    std::vector<TScriptedStatement> found;
    // A plain substring match, kept in the order the statements were sent, so the first match is
    // the earliest.
    for (const TScriptedStatement& statement : driver->Statements)
        if (statement.Sql.find(part) != AnsiString::npos)
            found.push_back(statement);
    return found;
}
