#pragma once

#include "core/access/TStoredProcBackend.h"

// Stored-procedure calls on every other connection; the result is the first parameter's
// value (the outputs are in the list once the call returned).
class TStoredProcSD final : public TStoredProcBackend
{
  public:
    explicit TStoredProcSD(TCustomConnection* connection)
        : TStoredProcBackend(connection, {.ResultIsFirstParam = true})
    {
    }
};
