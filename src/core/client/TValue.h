#pragma once

#include "core/AnsiString.h"
#include "core/FieldType.h"

// A value handed to a client library (a statement parameter) or read back from it (an
// output parameter of a procedure call). It travels in the canonical text form described
// in TClientCursor.h; Type tells the driver how to bind it.
struct TValue {
    TFieldType Type = ftUnknown;
    bool IsNull = true;
    AnsiString Text; // canonical text, or the raw bytes of an ftBlob

    static TValue Null(TFieldType type = ftUnknown) { return {type, true, {}}; }
    static TValue Of(TFieldType type, AnsiString text) { return {type, false, std::move(text)}; }
};
