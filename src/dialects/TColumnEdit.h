#pragma once

#include "core/AnsiString.h"

// Which property of a column an edit of the tables window's columns grid changes.
enum class TColumnProperty { Type, NotNull, Default, Comment };

// One edit of a column: the column, what changed and its new value. Text is the new type,
// default expression (empty: none) or comment; NotNull the wish after the edit; CurrentType
// the column's type as listed, for servers that restate it.
struct TColumnEdit {
    AnsiString Column;
    TColumnProperty Property = TColumnProperty::Type;
    AnsiString Text;
    bool NotNull = false;
    AnsiString CurrentType;
};
