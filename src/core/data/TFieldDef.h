#pragma once

#include "core/AnsiString.h"
#include "core/FieldKind.h"
#include "core/FieldType.h"

// The description of one column from which a data set makes its field.
struct TFieldDef {
    AnsiString Name;
    TFieldType DataType = ftUnknown;
    TFieldKind Kind = TFieldKind::Plain;
    int Size = 0;
    int Precision = 0;
    int Scale = 0;
    bool Required = false;
};
