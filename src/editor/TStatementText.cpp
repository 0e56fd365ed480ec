/*
 * Text routines for SQL in the editor: they find the block of lines around the caret, join its
 * lines, strip leading comments, split a text into statements and list its words. A statement ends
 * at a ";" directly followed by a line break, so several statements on one line stay one;
 * BlockText ends every line with "\n", which gives such a ";" its break. StripLeadingComments
 * returns the line breaks it removed, so that positions in the rest can be mapped back to the
 * text's lines.
 */
#include "editor/TStatementText.h"

#include <algorithm>
#include <cctype>

#include "core/text/TextRoutines.h"

namespace
{

bool IsBlankChar(char c)
{
    // Every control character counts as blank; the cast keeps bytes from 0x80 up from counting, as
    // a plain char may be signed.
    return static_cast<unsigned char>(c) <= ' ';
}

// Length of the line break starting at pos: 2 for "\r\n", 1 for "\n", 0 for none.
size_t LineBreakAt(const AnsiString& text, size_t pos)
{
    if (pos < text.size() && text[pos] == '\n')
        return 1;
    if (pos + 1 < text.size() && text[pos] == '\r' && text[pos + 1] == '\n')
        return 2;
    return 0;
}

// Position after the next separator's ";" at or after from, npos when none is left.
size_t NextSeparator(const AnsiString& text, size_t from)
{
    // Only a ";" directly followed by "\n" or "\r\n" counts; the position returned leaves the
    // break with the next piece, where Trim drops it.
    for (size_t pos = text.find(';', from); pos != AnsiString::npos; pos = text.find(';', pos + 1))
        if (LineBreakAt(text, pos + 1))
            return pos + 1;
    return AnsiString::npos;
}

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Position after what starts at pos when it is a quoted text or a comment; pos otherwise. A
// doubled quote inside a text reads as two texts in a row: the same words are left out.
size_t SkipQuotedOrComment(const AnsiString& text, size_t pos)
{
    const char c = text[pos];
    const char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
    size_t end = AnsiString::npos;
    size_t closing = 1;
    if (c == '\'' || c == '"' || c == '`') {
        end = text.find(c, pos + 1);
    } else if (c == '-' && next == '-') {
        end = text.find('\n', pos + 2);
    } else if (c == '/' && next == '*') {
        end = text.find("*/", pos + 2);
        closing = 2;
    } else {
        return pos;
    }
    return end == AnsiString::npos ? text.size() : end + closing;
}

} // namespace

AnsiString TStatementText::Trim(const AnsiString& text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), IsBlankChar);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlankChar).base();
    return first < last ? AnsiString(first, last) : AnsiString();
}

AnsiString TStatementText::LowerCase(AnsiString text)
{
    return ::LowerCase(std::move(text));
}

bool TStatementText::IsBlank(const AnsiString& line)
{
    return std::all_of(line.begin(), line.end(), IsBlankChar);
}

bool TStatementText::EndsStatement(const AnsiString& line)
{
    const AnsiString trimmed = Trim(line);
    // A line holding only ";" does not end a statement.
    return trimmed.size() >= 2 && trimmed.back() == ';';
}

TStatementText::TBlock TStatementText::BlockAround(int caretLine, int lineCount,
                                                   const TLineReader& lineAt)
{
    TBlock block;
    int up = caretLine;
    while (up >= 1) {
        const AnsiString line = lineAt(up);
        if (IsBlank(line) || (up != caretLine && EndsStatement(line)))
            break;
        --up;
    }
    block.Start = up + 1;

    int down = caretLine;
    // Walks down, taking the line that ends a statement but not a blank one. On a blank caret line
    // both walks stop at once, so End is Start minus 2 and the block is empty.
    while (down <= lineCount) {
        const AnsiString line = lineAt(down);
        if (IsBlank(line))
            break;
        ++down;
        if (EndsStatement(line))
            break;
    }
    block.End = down - 1;
    return block;
}

AnsiString TStatementText::BlockText(const TBlock& block, const TLineReader& lineAt)
{
    AnsiString text;
    for (int line = block.Start; line <= block.End; ++line) {
        AnsiString content = lineAt(line);
        // Any "\r" or "\n" the reader leaves at the line's end is dropped, so each line ends in
        // exactly one "\n".
        while (!content.empty() && (content.back() == '\n' || content.back() == '\r'))
            content.pop_back();
        text += content + "\n";
    }
    return text;
}

int TStatementText::StripLeadingComments(AnsiString& text)
{
    enum { code, lineComment, blockComment } state = code;
    int lineBreaks = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        const char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
        if (c == '\n')
            ++lineBreaks;
        if (state == code) {
            if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
                ++pos;
            } else if (c == '-' && next == '-') {
                state = lineComment;
                pos += 2;
            } else if (c == '/' && next == '*') {
                state = blockComment;
                pos += 2;
            } else {
                break;
            }
        } else if (state == lineComment) {
            if (c == '\n')
                state = code;
            ++pos;
        } else if (c == '*' && next == '/') {
            state = code;
            pos += 2;
        } else {
            ++pos;
        }
    }
    text.erase(0, pos);
    return lineBreaks;
}

bool TStatementText::HasSeparator(const AnsiString& text)
{
    return NextSeparator(text, 0) != AnsiString::npos;
}

std::vector<AnsiString> TStatementText::SplitStatements(const AnsiString& text)
{
    std::vector<AnsiString> statements;
    size_t start = 0;
    for (size_t end = NextSeparator(text, 0); end != AnsiString::npos;
         end = NextSeparator(text, end)) {
        const AnsiString piece = Trim(text.substr(start, end - start));
        if (!piece.empty())
            statements.push_back(piece);
        start = end;
    }
    const AnsiString rest = Trim(text.substr(start));
    // A rest after the last separator is kept only when longer than 5 characters once trimmed.
    // Example: "select 1;\nselect 2" gives "select 1;" and "select 2", while a rest "go" is
    // dropped.
    if (rest.size() > 5)
        statements.push_back(rest);
    return statements;
}

std::vector<AnsiString> TStatementText::Words(const AnsiString& text)
{
    std::vector<AnsiString> words;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t skipped = SkipQuotedOrComment(text, pos);
        // Quoted texts and comments yield no words, and other punctuation is dropped except ";",
        // kept as a word of its own. Example: "Insert into `t` values ('a'); -- x" gives insert,
        // into, values, ;.
        if (skipped != pos) {
            pos = skipped;
        } else if (IsWordChar(text[pos])) {
            const auto end = std::find_if_not(text.begin() + pos, text.end(), IsWordChar);
            words.push_back(LowerCase(AnsiString(text.begin() + pos, end)));
            pos = size_t(end - text.begin());
        } else {
            if (text[pos] == ';')
                words.emplace_back(";");
            ++pos;
        }
    }
    return words;
}
