#pragma once

#include "core/access/TQueryBackend.h"

// Queries of every other connection (PostgreSQL, MySQL, Firebird, DB2, SQL Anywhere, ODBC):
// the text goes as given.
class TQuerySD final : public TQueryBackend
{
  public:
    TQuerySD(TCustomConnection* connection, bool editable, TSQLSyntax syntax = TSQLSyntax::Generic)
        : TQueryBackend(connection, editable, syntax, {})
    {
    }
};
