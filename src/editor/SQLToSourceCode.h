#pragma once

#include "core/AnsiString.h"
#include "editor/FormatOutputMode.h"

// Replaces SQL text by program text that assigns it, line by line, to a string variable SQL
// in Java, C++, PHP or Visual Basic, each line escaped as that language's literal needs:
// Java and C++ put a backslash before a backslash or a double quote, PHP uses single-quoted
// literals (no $ interpolation) with a backslash before a backslash or a single quote, VB
// doubles double quotes. Java and C++ keep the line structure with a \n escape before each
// further line; every line ends in lineEnd (the line end of the editor's file). A SQL mode
// leaves the text alone.
void SQLToSourceCode(AnsiString& text, FormatOutputMode mode, const AnsiString& lineEnd = "\r\n");
