#pragma once

#include <string>
#include <string_view>

#include "core/AnsiString.h"

// Text placed inside HTML or XML markup.
namespace TMarkupText
{

// Appends text with "&", "<", ">", '"' and "'" written as references, a carriage return as
// "&#13;" (a parser would fold it into the line feed) and every other control character that
// XML 1.0 forbids as U+FFFD.
void AppendEscaped(std::string_view text, std::string& out);

// A valid XML element name made from a column name: characters a name cannot hold become
// "_", and "_" goes before a name that would start with a digit, "-", "." or "xml" in any
// case; the empty name becomes "_".
AnsiString ElementName(const AnsiString& column);

} // namespace TMarkupText
