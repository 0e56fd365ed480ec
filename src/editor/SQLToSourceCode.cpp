#include "editor/SQLToSourceCode.h"

#include <vector>

namespace
{

std::vector<AnsiString> SplitLines(const AnsiString& text)
{
    std::vector<AnsiString> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            lines.back() += c;
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        lines.emplace_back();
    }
    // A line end after the last line starts no line of its own.
    if (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    return lines;
}

// The line as the body of a literal quoted with quote: escape before each escaped
// character, or the quote doubled when escape is 0.
AnsiString Escaped(const AnsiString& line, char quote, char escape)
{
    AnsiString out;
    out.reserve(line.size() + 8);
    for (const char c : line) {
        if (escape && (c == quote || c == escape))
            out += escape;
        else if (!escape && c == quote)
            out += quote;
        out += c;
    }
    return out;
}

AnsiString Wrapped(FormatOutputMode mode, const AnsiString& line, bool first)
{
    switch (mode) {
    case FormatOutputMode::Java: {
        const AnsiString body = Escaped(line, '"', '\\');
        return first ? "SQL = \"" + body + "\"" : "\t+ \"\\n " + body + "\"";
    }
    case FormatOutputMode::Cpp: {
        const AnsiString body = Escaped(line, '"', '\\');
        return first ? "SQL = \"" + body + "\"" : "\t\"\\n " + body + "\"";
    }
    // These two join their lines with no line break of their own: a blank before each
    // following line keeps its first word apart from the last word of the line before.
    case FormatOutputMode::PHP:
        return (first ? "$SQL  = '" : "$SQL .= ' ") + Escaped(line, '\'', '\\') + "';";
    case FormatOutputMode::VB: {
        const AnsiString body = Escaped(line, '"', 0);
        return (first ? "SQL = \"" : "SQL = SQL & \" ") + body + "\"";
    }
    case FormatOutputMode::SQL:
        break;
    }
    return line;
}

} // namespace

void SQLToSourceCode(AnsiString& text, FormatOutputMode mode, const AnsiString& lineEnd)
{
    if (mode == FormatOutputMode::SQL)
        return;
    const std::vector<AnsiString> lines = SplitLines(text);
    AnsiString out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += Wrapped(mode, lines[i], i == 0);
        if (mode == FormatOutputMode::Cpp && i + 1 == lines.size())
            out += ';';
        out += lineEnd;
    }
    text = std::move(out);
}
