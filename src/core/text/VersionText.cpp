/*
 * Reads the leading numbers and the last word of a version text, raising Exception for a piece
 * that is not a whole integer.
 */
#include "core/text/VersionText.h"

#include <charconv>

#include "core/Exception.h"

namespace
{

int ToInteger(const AnsiString& piece)
{
    int value = 0;
    const char* end = piece.data() + piece.size();
    auto [stop, error] = std::from_chars(piece.data(), end, value);
    // An empty piece, or any character left after the digits, raises: "3a" fails at "a".
    if (piece.empty() || error != std::errc() || stop != end)
        throw Exception("'" + piece + "' is not a valid integer value");
    return value;
}

// The text up to, not including, the first "."; the empty text when there is none.
AnsiString BeforeDot(const AnsiString& text)
{
    const size_t dot = text.find('.');
    return dot == AnsiString::npos ? AnsiString() : text.substr(0, dot);
}

AnsiString AfterDot(const AnsiString& text)
{
    const size_t dot = text.find('.');
    return dot == AnsiString::npos ? AnsiString() : text.substr(dot + 1);
}

} // namespace

int VersionMajor(const AnsiString& text)
{
    return ToInteger(BeforeDot(text));
}

int VersionMinor(const AnsiString& text)
{
    // For "12.3.1" the text after the first dot is "3.1", giving 3. "12.3" leaves "3" with no dot,
    // hence an empty piece, and raises.
    return ToInteger(BeforeDot(AfterDot(text)));
}

AnsiString VersionWord(const AnsiString& text)
{
    const size_t blank = text.find_last_of(' ');
    return blank == AnsiString::npos ? text : text.substr(blank + 1);
}
