#pragma once

#include "core/AnsiString.h"

class IBaseQuery;

// Catalog values are read as text and trimmed of blanks and line breaks at both ends.
AnsiString Trimmed(const AnsiString& text);
// The trimmed text of a field of the query's current row.
AnsiString FieldText(IBaseQuery& query, const AnsiString& field);
