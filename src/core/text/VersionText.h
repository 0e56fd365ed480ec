#pragma once

#include "core/AnsiString.h"

// Numbers of a version text such as "9.2.0.1.0" or "08.00.2039": the major is the text before
// the first ".", the minor the text between the first and the second. A missing piece fails
// the conversion: "'' is not a valid integer value".
int VersionMajor(const AnsiString& text);
int VersionMinor(const AnsiString& text);
// The version part of a driver's text "<product> <version>": its last word.
AnsiString VersionWord(const AnsiString& text);
