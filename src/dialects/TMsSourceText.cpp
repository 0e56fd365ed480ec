#include "dialects/TMsSourceText.h"

#include <cctype>

namespace
{

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '#' ||
           c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

bool SameWord(const AnsiString& text, size_t at, size_t length, const char* word)
{
    const AnsiString piece = text.substr(at, length);
    if (piece.size() != std::char_traits<char>::length(word))
        return false;
    for (size_t i = 0; i < piece.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(piece[i])) != word[i])
            return false;
    return true;
}

// The position after a quoted piece that opens at `at` and closes with `close`, where a
// doubled `close` stands for itself.
size_t AfterQuoted(const AnsiString& text, size_t at, char close)
{
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] != close)
            continue;
        if (i + 1 < text.size() && text[i + 1] == close)
            ++i;
        else
            return i + 1;
    }
    return text.size();
}

// The position after a block comment that opens at `at`; block comments nest.
size_t AfterBlockComment(const AnsiString& text, size_t at)
{
    int depth = 0;
    for (size_t i = at; i + 1 < text.size(); ++i) {
        if (text[i] == '/' && text[i + 1] == '*') {
            ++depth;
            ++i;
        } else if (text[i] == '*' && text[i + 1] == '/') {
            ++i;
            if (--depth == 0)
                return i + 1;
        }
    }
    return text.size();
}

// Walks the words of the text outside comments, literals and quoted names: visit(start,
// length) for each until it returns false.
template <class Visit> void ForEachWord(const AnsiString& text, Visit visit)
{
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '-' && next == '-') {
            const size_t end = text.find('\n', i);
            i = end == AnsiString::npos ? text.size() : end + 1;
        } else if (c == '/' && next == '*') {
            i = AfterBlockComment(text, i);
        } else if (c == '\'' || c == '"') {
            i = AfterQuoted(text, i, c);
        } else if (c == '[') {
            i = AfterQuoted(text, i, ']');
        } else if (IsWordChar(c)) {
            size_t end = i;
            while (end < text.size() && IsWordChar(text[end]))
                ++end;
            if (!visit(i, end - i))
                return;
            i = end;
        } else {
            ++i;
        }
    }
}

} // namespace

AnsiString TMsSourceText::CreateAsAlter(const AnsiString& source)
{
    size_t create = AnsiString::npos;
    bool orAlter = false;
    ForEachWord(source, [&](size_t at, size_t length) {
        if (create == AnsiString::npos) {
            if (SameWord(source, at, length, "CREATE"))
                create = at;
            return true;
        }
        orAlter = SameWord(source, at, length, "OR");
        return false;
    });
    if (create == AnsiString::npos || orAlter)
        return source;
    AnsiString result = source;
    result.replace(create, 6, "ALTER");
    return result;
}
