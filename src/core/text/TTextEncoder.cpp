/*
 * Turns UTF-8 text into the bytes of a file format. Start gives the byte order mark, if any, to
 * write first. Encode converts each piece of text after it, and CanHold tests whether text fits
 * Latin-1 without building any bytes. The UTF-16 converter is made once, in the constructor, and
 * only for the UTF-16 encodings. Encode relies on it for those and writes UTF-8 input out as it
 * stands.
 */
#include "core/text/TTextEncoder.h"

#include <QString>

namespace
{

// Each Latin-1 byte of UTF-8 text given to the sink; false at the first character beyond
// U+00FF.
template <class Sink> bool EachLatin1Byte(std::string_view text, Sink sink)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            sink(char(byte));
            continue;
        }
        // U+0080 to U+00FF are the two-byte characters led by C2 and C3.
        if ((byte != 0xC2 && byte != 0xC3) || at + 1 == text.size())
            return false;
        // The two low bits of the lead byte and six bits of the next byte form the Latin-1 byte.
        // For example, C3 A9 gives 0xC0 | 0x29 = 0xE9.
        sink(char(((byte & 0x03) << 6) | (static_cast<unsigned char>(text[++at]) & 0x3F)));
    }
    return true;
}

std::optional<QByteArray> AsLatin1(std::string_view text)
{
    QByteArray bytes;
    // Each input byte yields at most one output byte, so this reservation is never exceeded.
    bytes.reserve(qsizetype(text.size()));
    if (!EachLatin1Byte(text, [&bytes](char byte) { bytes += byte; }))
        return std::nullopt;
    return bytes;
}

} // namespace

TTextEncoder::TTextEncoder(const TTextFile::TFormat& format) : format_(format)
{
    if (format_.Encoding == TTextFile::TEncoding::Utf16LE)
        utf16_.emplace(QStringConverter::Utf16LE);
    else if (format_.Encoding == TTextFile::TEncoding::Utf16BE)
        utf16_.emplace(QStringConverter::Utf16BE);
}

QByteArray TTextEncoder::Start() const
{
    if (!format_.ByteOrderMark)
        return {};
    switch (format_.Encoding) {
    case TTextFile::TEncoding::Utf16LE:
        return "\xFF\xFE";
    case TTextFile::TEncoding::Utf16BE:
        return "\xFE\xFF";
    case TTextFile::TEncoding::Latin1:
        return {};
    case TTextFile::TEncoding::Utf8:
        break;
    }
    // The UTF-8 mark. Latin-1 has no mark and returns nothing above.
    return "\xEF\xBB\xBF";
}

std::optional<QByteArray> TTextEncoder::Encode(std::string_view text)
{
    switch (format_.Encoding) {
    case TTextFile::TEncoding::Latin1:
        return AsLatin1(text);
    case TTextFile::TEncoding::Utf16LE:
    case TTextFile::TEncoding::Utf16BE:
        // Goes through a QString and the member converter, so Encode is not const.
        return (*utf16_)(QString::fromUtf8(text.data(), qsizetype(text.size())));
    case TTextFile::TEncoding::Utf8:
        break;
    }
    return QByteArray(text.data(), qsizetype(text.size()));
}

bool TTextEncoder::CanHold(const TTextFile::TFormat& format, std::string_view text)
{
    // The no-op sink makes this only a check, with no buffer built.
    return format.Encoding != TTextFile::TEncoding::Latin1 || EachLatin1Byte(text, [](char) {});
}
