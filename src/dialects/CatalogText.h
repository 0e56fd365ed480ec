#pragma once

#include "core/AnsiString.h"

class IBaseQuery;

// Catalog values are read as text and trimmed of blanks and line breaks at both ends.
AnsiString Trimmed(const AnsiString& text);
// The trimmed text of a field of the query's current row.
AnsiString FieldText(IBaseQuery& query, const AnsiString& field);
// The field's text as a property grid shows it: binary values as hex digits, text trimmed.
AnsiString ShownText(IBaseQuery& query, const AnsiString& field);
// A name of the current row exactly as the server stores it: blanks at either end belong to
// the name and stay.
AnsiString NameText(IBaseQuery& query, const AnsiString& field);
// A name read from fixed-width catalog columns (Firebird's): only the blanks that pad it on
// the right go; that server ignores trailing blanks in names anyway.
AnsiString Unpadded(const AnsiString& name);
