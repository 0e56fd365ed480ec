#pragma once

#include "core/Exception.h"

// A request refused for what the user left out (a field to fill in): the error box tells it
// with the information icon and the caption "Error", and nothing runs.
class EInformation : public Exception
{
  public:
    using Exception::Exception;
};
