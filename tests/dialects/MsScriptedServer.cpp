/*
 * Scripts a driver to answer a new SQL Server dialect's connect queries, then builds that dialect
 * over a registered scripted entry. AddEntry clears the dialect factory before registering, so no
 * dialect is made while the driver has no answers; only after AnswerConnect is TMsSQL built on a
 * fresh query and stored on the entry.
 */
#include "MsScriptedServer.h"

#include "DialectTestSupport.h"
#include "core/access/AccessFactories.h"
#include "core/access/TDatabaseManager.h"
#include "core/access/TManagedConnection.h"
#include "dialects/TMsSQL.h"
#include "support/TScriptedConnection.h"

namespace MsScriptedServer
{

void AnswerConnect(TScriptedConnection& driver, const AnsiString& schema, const AnsiString& version)
{
    // Matched by contained text; answers one row of user name, user id 5 and the given schema.
    driver.OnContaining("SCHEMA_NAME() AS nvarchar(128)) AS default_schema")
        .Returns({TScriptedConnection::Column("user_name", ftString, 128),
                  TScriptedConnection::Column("user_id", ftInteger),
                  TScriptedConnection::Column("default_schema", ftString, 128)},
                 {{"alice", "5", schema}});
    driver.OnContaining("@@VERSION")
        .Returns({TScriptedConnection::Column("version", ftString, 300)}, {{version}});
}

TMsSQL* AddEntry(TScriptedConnection** driver, const AnsiString& name)
{
    // The dialect is made here, once the driver can answer it.
    TDatabaseManager::SetDialectFactory(nullptr);
    TManagedConnection* entry =
        DialectTest::AddScriptedEntry(ctype::MSSQL, stype::MSSQL, driver, name);
    AnswerConnect(**driver);
    // The entry keeps the dialect through a shared pointer; the returned raw pointer lives as long
    // as the entry keeps it.
    entry->SQL = std::make_shared<TMsSQL>(NewQuery(entry, false));
    return static_cast<TMsSQL*>(entry->SQL.get());
}

} // namespace MsScriptedServer
