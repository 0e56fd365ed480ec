#pragma once

#include "core/AnsiString.h"

class IBaseQuery;
class TField;

// Catalog values are read as text and trimmed of blanks and line breaks at both ends.
AnsiString Trimmed(const AnsiString& text);
// The trimmed text of a field of the query's current row.
AnsiString FieldText(IBaseQuery& query, const AnsiString& field);
// A value as a property grid shows it: binary values as hex digits; text without the blanks
// and line breaks after it (Firebird pads its catalog's names) but with any before it, which
// may begin a name.
AnsiString ShownText(IBaseQuery& query, const AnsiString& field);
AnsiString ShownValue(const TField& value);
// A name of the current row exactly as the server stores it: blanks at either end belong to
// the name and stay.
AnsiString NameText(IBaseQuery& query, const AnsiString& field);
// A name read from fixed-width catalog columns (Firebird's): only the blanks that pad it on
// the right go; that server ignores trailing blanks in names anyway.
AnsiString Unpadded(const AnsiString& name);
