#pragma once

#include "core/client/TValue.h"

enum TParamDirection { pdUnknown, pdInput, pdOutput, pdInputOutput, pdResult };

// A parameter of a stored procedure or function, as the server's catalog or the driver
// describes it; Value carries the input going in and the output coming back.
struct TClientParam {
    AnsiString Name;
    TFieldType Type = ftUnknown;
    TParamDirection Direction = pdInput;
    TValue Value;
};
