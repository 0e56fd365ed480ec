/*
 * Builds a SQL Server query over its own query component, binds the update object, and opens text
 * with the local sort cleared.
 */
#include "core/access/TQueryMSSQL.h"

TQueryMSSQL::TQueryMSSQL(TCustomConnection* connection, bool editable)
    : TQueryBackend(editable), Query(std::make_unique<TSQLQuery>(*connection))
{
    UpdateObject = Bind(*Query);
}

TQueryMSSQL::~TQueryMSSQL()
{
    UpdateObject.reset();
    Query.reset();
}

bool TQueryMSSQL::Open(AnsiString sql)
{
    return OpenStatement(*Query, std::move(sql), {.ClearIndexFieldNames = true});
}
