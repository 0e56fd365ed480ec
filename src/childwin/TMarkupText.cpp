/*
 * Escapes text for HTML or XML content and turns column names into XML element names. Both work
 * character by character; escaping appends to the caller's string.
 */
#include "childwin/TMarkupText.h"

#include <QString>

namespace TMarkupText
{

void AppendEscaped(std::string_view text, std::string& out)
{
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '\r':
            out += "&#13;";
            break;
        // TAB and LF are allowed in XML content and pass through as they are.
        case '\t':
        case '\n':
            out += c;
            break;
        default:
            // Bytes of 0x80 and above pass unchanged, so multibyte UTF-8 sequences stay whole.
            if (static_cast<unsigned char>(c) < 0x20)
                out += "\xEF\xBF\xBD";
            else
                out += c;
        }
    }
}

namespace
{

bool NameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.';
}

} // namespace

AnsiString ElementName(const AnsiString& column)
{
    QString name = QString::fromStdString(column);
    // Each character that cannot be part of a name becomes "_": "unit price" becomes "unit_price".
    // The check is on Unicode letters, so accented letters stay.
    for (QChar& c : name)
        if (!NameChar(c))
            c = u'_';
    // "1st" becomes "_1st", "XmlData" becomes "_XmlData", and "" becomes "_".
    if (name.isEmpty() || !(name[0].isLetter() || name[0] == u'_') ||
        name.startsWith(u"xml", Qt::CaseInsensitive))
        name.prepend(u'_');
    return name.toStdString();
}

} // namespace TMarkupText
