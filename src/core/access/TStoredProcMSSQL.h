#pragma once

#include "core/access/TStoredProcBackend.h"

// Stored-procedure calls on SQL Server connections; they give no result text.
class TStoredProcMSSQL final : public TStoredProcBackend
{
  public:
    explicit TStoredProcMSSQL(TCustomConnection* connection) : TStoredProcBackend(connection, {}) {}
};
