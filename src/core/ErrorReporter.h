#pragma once

#include <functional>

#include "core/AnsiString.h"

// How plain logic shows an error it handles itself (a missing template folder, a failed
// catalog list): the user interface installs a reporter that shows a modal box with the
// caption "Error" and the error icon; tests install one that records the message.
using TErrorReporter = std::function<void(const AnsiString& message)>;

// Installs a reporter and gives back the one before; an empty one logs a warning.
TErrorReporter SetErrorReporter(TErrorReporter reporter);
void ReportError(const AnsiString& message);
