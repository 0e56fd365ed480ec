#pragma once

#include "core/access/TComponentConnection.h"

// A SQL Server connection (through an ODBC driver for SQL Server). The database name is the
// one typed at connect; versions come from the server's version text.
class TConnectionMSSQL : public TComponentConnection
{
  public:
    using TComponentConnection::TComponentConnection;
    AnsiString GetDatabaseName() override;
    int GetMajorVersion() override;
    int GetMinorVersion() override;
};
