#pragma once

#include "core/AnsiString.h"

// Case-insensitive comparison of entity names, as the alphabetical order and the lenient
// finders use it.
int CompareNames(const AnsiString& a, const AnsiString& b);
bool SameNames(const AnsiString& a, const AnsiString& b, bool caseSensitive);
