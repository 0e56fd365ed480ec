#pragma once

#include <sqltypes.h>
#include <string>

#include "core/AnsiString.h"

// unixODBC's wide text is UTF-16 (SQLWCHAR is two bytes); our text is UTF-8. Going through
// the wide calls keeps names, statements and messages exact whatever the process locale.
using TOdbcWide = std::basic_string<SQLWCHAR>;

TOdbcWide OdbcWide(const AnsiString& text);
AnsiString OdbcUtf8(const SQLWCHAR* text, std::size_t length);
