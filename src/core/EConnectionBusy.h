#pragma once

#include "core/EDatabaseError.h"

// A call refused because another caller is using the connection right now (a statement runs
// on it from another thread): nothing was sent, and the same call may be made again once the
// other one has ended.
class EConnectionBusy : public EDatabaseError
{
  public:
    EConnectionBusy()
        : EDatabaseError("The connection is busy: another statement is running on it.")
    {
    }
    explicit EConnectionBusy(const AnsiString& message) : EDatabaseError(message) {}
};
