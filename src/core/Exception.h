#pragma once

#include <stdexcept>

#include "core/AnsiString.h"

// The program's own failures ("Not defined database type", a settings value of the wrong
// kind, ...): a message text that the error boxes show as it is.
class Exception : public std::runtime_error
{
  public:
    explicit Exception(const AnsiString& message) : std::runtime_error(message) {}
    AnsiString Message() const { return what(); }
};
