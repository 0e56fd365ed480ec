#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/AnsiString.h"
#include "core/FieldType.h"

// Reading and writing the canonical text form of cells and parameter values (see
// TClientCursor.h) as the typed values that fields and parameters offer. A date-time is a
// double: whole days since 1899-12-30, the fraction being the time of day.
namespace TCellText
{

// "True"/"False" for a boolean, the canonical text otherwise.
AnsiString ToDisplay(TFieldType type, std::string_view text);
// The first bytes of a text, at most limit of them, ending on a whole UTF-8 character.
std::string_view Prefix(std::string_view text, std::size_t limit);
// A binary value as a grid shows it: its first bytes (64 unless shownBytes says) as hex digits
// two by two, " ..." after them when there are more; its bytes drawn as characters are
// unreadable marks.
AnsiString BinaryToDisplay(std::string_view bytes, std::size_t shownBytes = 64);
// The bytes of a binary value typed as a grid shows it: hex digits two for each byte, blanks
// between them or not ("00 ff 41", "00FF41"); none when the text is not of that form.
std::optional<AnsiString> BinaryFromDisplay(std::string_view text);
// Raise EDatabaseError "'<text>' is not a valid ... value" for text of another kind.
std::int64_t ToInteger(TFieldType type, std::string_view text);
double ToFloat(TFieldType type, std::string_view text);
bool ToBoolean(std::string_view text);
// Accepts a date, a time, or a timestamp with an optional trailing zone offset.
double ToDateTime(std::string_view text);

AnsiString FromInteger(std::int64_t value);
AnsiString FromFloat(double value);
AnsiString FromBoolean(bool value);
// Date part only for ftDate, time part only for ftTime, both otherwise.
AnsiString FromDateTime(TFieldType type, double value);
// Text given for a field or parameter of the type: "True"/"False" become the boolean text.
AnsiString FromDisplay(TFieldType type, const AnsiString& text);

} // namespace TCellText
