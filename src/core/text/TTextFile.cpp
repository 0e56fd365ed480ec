/*
 * Line-break rewriting and display names for the text file format.
 */
#include "core/text/TTextFile.h"

QString TTextFile::WithLineEnd(const QString& text, const QString& lineEnd)
{
    QString written;
    written.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // A CR LF pair is one break: its LF is skipped, so "a\r\nb" with lineEnd "\n" gives
            // "a\nb", while "a\r\rb" gives two breaks.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            written += lineEnd;
        } else {
            written += text[i];
        }
    }
    return written;
}

QString TTextFile::NameOf(TEncoding encoding)
{
    switch (encoding) {
    case TEncoding::Latin1:
        return "Latin-1 (ISO 8859-1)";
    case TEncoding::Utf16LE:
        return "UTF-16 (little endian)";
    case TEncoding::Utf16BE:
        return "UTF-16 (big endian)";
    case TEncoding::Utf8:
        break;
    }
    return "UTF-8";
}
