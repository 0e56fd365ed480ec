#pragma once

#include "core/access/TQueryBackend.h"

// Queries of every other connection (PostgreSQL, MySQL, Firebird, DB2, SQL Anywhere, ODBC).
class TQuerySD final : public TQueryBackend
{
  public:
    TQuerySD(TCustomConnection* connection, bool editable);
    ~TQuerySD();

    std::unique_ptr<TSQLQuery> Query;
    std::unique_ptr<TUpdateSQL> UpdateObject;
};
