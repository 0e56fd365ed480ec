#pragma once

#include <QString>

// The form of a text file: its encoding, a leading byte-order mark and the line end the file
// uses most, so that a text read from it is written back in the same form, byte for byte when
// nothing was changed (TTextReader finds it, TTextEncoder writes in it). Files with a
// byte-order mark are UTF-8 or UTF-16 by it; files without one are UTF-8 when they are valid
// UTF-8, else Latin-1 (which reads any bytes).
class TTextFile
{
  public:
    enum class TEncoding { Utf8, Latin1, Utf16LE, Utf16BE };
    struct TFormat {
        TEncoding Encoding = TEncoding::Utf8;
        bool ByteOrderMark = false;
        QString LineEnd = "\n";
        bool operator==(const TFormat&) const = default;
    };

    // "UTF-8", "Latin-1 (ISO 8859-1)", "UTF-16 (little endian)" ...
    static QString NameOf(TEncoding encoding);
    // The text with each of its line breaks (CR LF, LF or a lone CR) written as lineEnd.
    static QString WithLineEnd(const QString& text, const QString& lineEnd);
};
