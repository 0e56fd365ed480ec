#pragma once

#include "core/access/TStoredProcBackend.h"

// Stored-procedure calls on Oracle connections: a running call can be stopped, errors tell
// where they lie, and the result is the first parameter's value.
class TStoredProcOracle final : public TStoredProcBackend
{
  public:
    explicit TStoredProcOracle(TCustomConnection* connection)
        : TStoredProcBackend(connection,
                             {.Control = {.TellsErrorPosition = true}, .ResultIsFirstParam = true})
    {
    }
};
