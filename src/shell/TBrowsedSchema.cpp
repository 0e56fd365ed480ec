/*
 * Switches, restores and keeps the schema or database that a connection's catalog windows browse.
 * Switch is the one place the change happens, and it records the name on the connection only after
 * it succeeds. Restore calls it before a saved window opens; KeepAcross calls it after a connect.
 */
#include "shell/TBrowsedSchema.h"

#include <map>

#include "core/Exception.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TDatabaseManager.h"
#include "core/access/TManagedConnection.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/TStatementWait.h"
#include "dialects/ISQL.h"
#include "shell/TConnectionActions.h"

void TBrowsedSchema::Switch(TManagedConnection& connection, const AnsiString& name)
{
    const std::shared_ptr<ISQL> dialect = connection.SQL;
    if (!dialect)
        return;
    if (TConnectionActions::SwitchesBySchema(connection.ServerType)) {
        const AnsiString browsed = dialect->SchemaOid;
        TStatementWait::Run([&] { dialect->SetCurrentSchema(name); });
        // A schema the server lacks leaves the oid "0". The old oid goes back, and the throw comes
        // before connection.Schema is set, so both still name the former schema.
        if (connection.ServerType == stype::PostgreSQL && dialect->SchemaOid == "0") {
            dialect->SchemaOid = browsed;
            throw Exception("The schema \"" + name + "\" no longer exists.");
        }
    } else {
        const std::shared_ptr<IBaseQuery> query = NewQuery(&connection, false);
        TStatementWait::ExecSQL(*query, TConnectionActions::UseDatabaseSQL(*dialect, name));
        TStatementWait::Run([&] { dialect->ReadCurrentUser(); });
    }
    connection.Schema = name;
}

void TBrowsedSchema::Restore(TManagedConnection& connection, const AnsiString& saved)
{
    if (!TConnectionActions::ShowsDatabasesBox(connection.ServerType))
        return;
    // Example: PostgreSQL, empty Schema, saved "sales": public is browsed first, then sales. If
    // sales is gone, the throw leaves public browsed.
    if (connection.Schema.empty() && connection.ServerType == stype::PostgreSQL)
        Switch(connection, TConnectionActions::PostgreSQLStartSchema);
    if (!saved.empty() && saved != connection.Schema)
        Switch(connection, saved);
}

void TBrowsedSchema::KeepAcross(const std::function<void()>& connect)
{
    TDatabaseManager* manager = TDatabaseManager::Instance();
    // Keyed by entry address so the same entry is found after the connect; an entry the connect
    // adds is absent and left alone.
    std::map<const TManagedConnection*, AnsiString> browsed;
    for (const TManagedConnection& entry : manager->Connections())
        browsed[&entry] = entry.Schema;
    connect();
    TManagedConnection& current = *manager->GetCurrent();
    const auto before = browsed.find(&current);
    if (before == browsed.end() || before->second.empty() || !current.Schema.empty())
        return;
    try {
        Switch(current, before->second);
    } catch (...) {
        ErrorBox::ShowCurrentException();
    }
}
