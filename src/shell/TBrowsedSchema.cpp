#include "shell/TBrowsedSchema.h"

#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/ui/TStatementWait.h"
#include "dialects/ISQL.h"
#include "shell/TConnectionActions.h"

void TBrowsedSchema::Switch(TManagedConnection& connection, const AnsiString& name)
{
    const std::shared_ptr<ISQL> dialect = connection.SQL;
    if (!dialect)
        return;
    if (TConnectionActions::SwitchesBySchema(connection.ServerType)) {
        TStatementWait::Run([&] { dialect->SetCurrentSchema(name); });
    } else {
        const std::shared_ptr<IBaseQuery> query = NewQuery(&connection, false);
        TStatementWait::ExecSQL(*query, TConnectionActions::UseDatabaseSQL(*dialect, name));
        TStatementWait::Run([&] { dialect->ReadCurrentUser(); });
    }
    connection.Schema = name;
}

void TBrowsedSchema::Restore(TManagedConnection& connection, const AnsiString& saved)
{
    AnsiString name = saved;
    if (name.empty() && connection.Schema.empty() && connection.ServerType == stype::PostgreSQL)
        name = TConnectionActions::PostgreSQLStartSchema;
    if (!name.empty() && name != connection.Schema &&
        TConnectionActions::ShowsDatabasesBox(connection.ServerType))
        Switch(connection, name);
}
