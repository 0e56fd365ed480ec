/*
 * Picks the dialect object for a connection's server type, each built around a new query on that
 * connection, and uses that dialect to hand editable queries their update statements. Both
 * SetUpdateSQL overloads read connection->SQL, so CreateDialect must have run for the connection
 * first.
 */
#include "dialects/DialectFactory.h"

#include "core/Exception.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TDatabaseManager.h"
#include "core/grid/TVirtualGridModel.h"
#include "dialects/TDB2.h"
#include "dialects/TFirebird.h"
#include "dialects/TMsSQL.h"
#include "dialects/TMySQL.h"
#include "dialects/TOracle.h"
#include "dialects/TPostgreSQL.h"
#include "dialects/TRowLocator.h"
#include "dialects/TScriptTable.h"
#include "dialects/TStandard.h"
#include "dialects/TSybase.h"

namespace
{

template <class Dialect> std::shared_ptr<ISQL> Make(TManagedConnection* connection)
{
    // Each dialect gets its own query on the connection it serves.
    return std::make_shared<Dialect>(NewQuery(connection, false));
}

} // namespace

void CreateDialect(TManagedConnection* connection)
{
    using Maker = std::shared_ptr<ISQL> (*)(TManagedConnection*);
    // Indexed by the server type's value, so this order must follow the ServerType numbering: 2
    // gives TOracle, 8 gives TFirebird; slot 0 has no dialect.
    static const Maker makers[] = {nullptr,      Make<TStandard>, Make<TOracle>,
                                   Make<TMsSQL>, Make<TMySQL>,    Make<TPostgreSQL>,
                                   Make<TDB2>,   Make<TSybase>,   Make<TFirebird>};
    const ServerType type = connection->ServerType;
    // Type 0 or any value of 9 or more raises before connection->SQL is touched.
    if (type >= std::size(makers) || !makers[type])
        throw Exception("Not defined database type");
    connection->SQL = makers[type](connection);
}

void SetUpdateSQL(TManagedConnection* connection, AnsiString table,
                  std::shared_ptr<IBaseQuery> query, const TRowLocator& locator)
{
    query->SetUpdateStatements(connection->SQL->UpdateStatements(table, query->Dataset, locator));
}

void SetUpdateSQL(TManagedConnection* connection, AnsiString table,
                  std::shared_ptr<IBaseQuery> query)
{
    ISQL& sql = *connection->SQL;
    TVirtualGridModel columns;
    TVirtualGridModel constraints;
    // Left empty: the table's shape comes only from its columns and constraints.
    TVirtualGridModel indexes;
    sql.FillColumns(&columns, table);
    sql.FillConstraints(&constraints, table);
    const TScriptTable shape =
        TScriptTable::FromGrids(table, columns, constraints, indexes, connection->GetServerType());
    SetUpdateSQL(connection, table, query, TRowLocator::ForTable(sql, shape));
}

void InstallDialectFactory()
{
    TDatabaseManager::SetDialectFactory(CreateDialect);
}
