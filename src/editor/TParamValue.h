#pragma once

#include <vector>

#include "core/AnsiString.h"
#include "core/FieldType.h"

class TParam;

// A statement parameter's value as the user types it: the types the user may choose and the
// typed text converted for binding. A text that does not convert is refused, never bound
// as 0 or as an empty value.
class TParamValue
{
  public:
    struct TType {
        const char* Name;
        TFieldType Type;
    };
    // "String" first; "Null" binds NULL whatever the text.
    static const std::vector<TType>& Types();
    static TFieldType TypeNamed(const AnsiString& name);
    static AnsiString NameOf(TFieldType type);

    // param := text as a value of type. An empty text binds NULL for every type but String.
    // Raises Exception naming the parameter, the text and the type when it does not convert.
    static void Assign(TParam& param, TFieldType type, const AnsiString& text);
};
