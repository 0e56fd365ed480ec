/*
 * Rewrites editor text byte by byte. Only ASCII letters change case. Comment toggling walks the
 * selection line by line and keeps each line's own break. Backslash escapes in pasted text are
 * replaced in place with two bytes each.
 */
#include "childwin/TEditorText.h"

#include "core/text/TextRoutines.h"

namespace
{

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

void ReplaceEscape(AnsiString& text, char escape, const char* replacement)
{
    // Moving pos past the two inserted bytes keeps them from being scanned again. For example,
    // a\nb becomes "a", a blank, a line feed, then "b".
    for (size_t pos = 0; (pos = text.find(AnsiString("\\") + escape, pos)) != AnsiString::npos;
         pos += 2)
        text.replace(pos, 2, replacement);
}

} // namespace

AnsiString TEditorText::UpperCase(AnsiString text)
{
    for (char& c : text)
        c = Upper(c);
    return text;
}

AnsiString TEditorText::LowerCase(AnsiString text)
{
    for (char& c : text)
        c = Lower(c);
    return text;
}

AnsiString TEditorText::InvertCase(AnsiString text)
{
    for (char& c : text)
        c = static_cast<unsigned char>(c) <= 96 ? Lower(c) : Upper(c);
    return text;
}

AnsiString TEditorText::Capitalize(AnsiString text)
{
    bool wordStart = true;
    for (char& c : text) {
        // A delimiter byte is kept as it is, and the next non-delimiter counts as the start of a
        // word.
        if (IsDelimiter(c)) {
            wordStart = true;
            continue;
        }
        c = wordStart ? Upper(c) : Lower(c);
        wordStart = false;
    }
    return text;
}

AnsiString TEditorText::ToggleLineComment(const AnsiString& line)
{
    // Exactly two dashes are removed, so ---x becomes -x.
    if (line.starts_with("--"))
        return line.substr(2);
    return line.empty() ? line : "--" + line;
}

AnsiString TEditorText::ToggleLineComments(const AnsiString& selection)
{
    AnsiString result;
    size_t start = 0;
    while (start < selection.size()) {
        size_t end = selection.find_first_of("\r\n", start);
        if (end == AnsiString::npos)
            end = selection.size();
        size_t next = end;
        if (next < selection.size())
            next += selection.compare(next, 2, "\r\n") == 0 ? 2 : 1;
        result += ToggleLineComment(selection.substr(start, end - start)) +
                  selection.substr(end, next - end);
        start = next;
    }
    return result;
}

AnsiString TEditorText::RewritePastedText(AnsiString text)
{
    ReplaceEscape(text, 'n', " \n");
    ReplaceEscape(text, 'r', " \n");
    ReplaceEscape(text, 't', " \t");
    return text;
}

char TEditorText::MatchingBracket(char bracket)
{
    switch (bracket) {
    case '(':
        return ')';
    case ')':
        return '(';
    case '{':
        return '}';
    case '}':
        return '{';
    default:
        // '\0' means there is no partner; IsBracket relies on this.
        return '\0';
    }
}
