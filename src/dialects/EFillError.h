#pragma once

#include "core/Exception.h"

// A grid fill that failed part way: the rows written before the failure stay in the grid and
// the grid is unlocked. The window that asked for the fill reports the message in its error
// box and goes on with its other fills. A fill error made from a failure carries it nested,
// with its type (a database error's codes, position and lost connection):
// std::rethrow_if_nested raises it again.
class EFillError : public Exception
{
  public:
    using Exception::Exception;
};
