#pragma once

#include "core/access/TQueryBackend.h"

// Queries of SQL Server connections: a new result drops the local sort order.
class TQueryMSSQL final : public TQueryBackend
{
  public:
    TQueryMSSQL(TCustomConnection* connection, bool editable);
    ~TQueryMSSQL();

    bool Open(AnsiString sql) override;

    std::unique_ptr<TUpdateSQL> UpdateObject;
    std::unique_ptr<TSQLQuery> Query;
};
