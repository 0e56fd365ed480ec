/*
 * Holds lines in a vector. Text joins them with a "\n" after each, and SetText splits text back
 * into lines. For example, "a\r\nb\n" gives "a" and "b", "a\n\nb" keeps an empty middle line, and
 * empty text gives no lines.
 */
#include "core/text/TStrings.h"

#include <algorithm>

int TStrings::IndexOf(const AnsiString& text) const
{
    auto it = std::find(lines_.begin(), lines_.end(), text);
    return it == lines_.end() ? -1 : int(it - lines_.begin());
}

AnsiString TStrings::Text() const
{
    AnsiString text;
    for (const AnsiString& line : lines_)
        text += line + "\n";
    return text;
}

void TStrings::SetText(const AnsiString& text)
{
    lines_.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == AnsiString::npos)
            end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r')
            --stop;
        lines_.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
}
