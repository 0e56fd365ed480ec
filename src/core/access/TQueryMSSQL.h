#pragma once

#include "core/access/TQueryBackend.h"

// Queries of SQL Server connections: a new result drops the local sort order.
class TQueryMSSQL final : public TQueryBackend
{
  public:
    TQueryMSSQL(TCustomConnection* connection, bool editable,
                TSQLSyntax syntax = TSQLSyntax::Generic)
        : TQueryBackend(connection, editable, syntax, {.ClearIndexFieldNames = true})
    {
    }
};
