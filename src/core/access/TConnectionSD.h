#pragma once

#include "core/access/TComponentConnection.h"

// Every other connection type: DB2, SQL Anywhere, Firebird, PostgreSQL, MySQL and ODBC.
// The database name is the component's registered name; versions are the driver's numbers.
class TConnectionSD : public TComponentConnection
{
  public:
    using TComponentConnection::TComponentConnection;
    AnsiString GetDatabaseName() override;
    int GetMajorVersion() override;
    int GetMinorVersion() override;
};
