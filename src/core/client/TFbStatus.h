#pragma once

#include <ibase.h>

#include "core/AnsiString.h"

// The status vector of one fbclient call. Check() turns a failure into an EDatabaseError
// carrying the engine's full message, its SQLSTATE, the first error code, the position inside
// the statement when the engine names one, and whether the session is gone.
class TFbStatus
{
  public:
    ISC_STATUS* Vector() { return vector_; }
    bool Failed() const { return vector_[0] == 1 && vector_[1] != 0; }
    void Check() const;
    [[noreturn]] void Throw() const;
    bool Is(ISC_STATUS code) const;
    // Raises the engine's own error for code, as if a call had failed with it.
    [[noreturn]] static void Raise(ISC_STATUS code);

  private:
    AnsiString Message() const;
    bool SessionGone() const;
    void ReadPosition(int& line, int& column) const;

    ISC_STATUS_ARRAY vector_{};
};
