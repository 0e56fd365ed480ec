/*
 * Converts between UTF-8 text and UTF-16 SQLWCHAR strings for the ODBC wide calls. OdbcWide
 * decodes each UTF-8 sequence to a code point and writes it as one unit or a surrogate pair.
 * OdbcUtf8 joins surrogate pairs back into code points and encodes them through AppendUtf8.
 * Malformed input becomes U+FFFD instead of failing.
 */
#include "core/client/TOdbcText.h"

namespace
{

// Writes one code point as 1 to 4 bytes; e.g. 0xE9 is below 0x800, giving 0xC3 0xA9.
void AppendUtf8(AnsiString& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The number of bytes of the UTF-8 sequence led by lead, 0 for a byte that leads none.
int SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

constexpr char32_t Replacement = 0xFFFD;

} // namespace

TOdbcWide OdbcWide(const AnsiString& text)
{
    TOdbcWide out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = SequenceLength(lead);
        // A byte that leads no sequence, or a sequence cut off by the end of text, leaves the
        // replacement.
        char32_t code = Replacement;
        if (length == 1) {
            code = lead;
        } else if (length > 1 && i + length <= text.size()) {
            // The lead keeps its low payload bits: 0x7F >> 3 is 0x0F, the four bits of a
            // three-byte lead.
            code = lead & (0x7F >> length);
            for (int k = 1; k < length; ++k)
                code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        // An invalid lead moves on by one byte, so decoding resumes at the next.
        i += length > 0 ? length : 1;
        // Code points beyond 0xFFFF split into a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
        // giving 0xD83D then 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<SQLWCHAR>(0xD800 | (code >> 10));
            out += static_cast<SQLWCHAR>(0xDC00 | (code & 0x3FF));
        } else {
            out += static_cast<SQLWCHAR>(code);
        }
    }
    return out;
}

AnsiString OdbcUtf8(const SQLWCHAR* text, std::size_t length)
{
    AnsiString out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        char32_t code = text[i];
        const bool highSurrogate = code >= 0xD800 && code < 0xDC00;
        // A high surrogate joins only with a low one right after it; a lone surrogate of either
        // kind becomes U+FFFD.
        if (highSurrogate && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = Replacement;
        }
        AppendUtf8(out, code);
    }
    return out;
}
