#include "core/text/TTextFile.h"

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
