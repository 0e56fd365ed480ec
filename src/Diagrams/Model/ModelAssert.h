#pragma once

#include <source_location>

#include "core/AnsiString.h"

// Argument checks of the model: a failed one raises the message with the source position
// added, as an assertion failure would.
void ModelAssert(bool condition, const AnsiString& message,
                 std::source_location where = std::source_location::current());
