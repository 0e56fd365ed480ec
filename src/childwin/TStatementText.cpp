/*
 * Finds the block of editor lines around the caret and joins them into the text a run sends. It
 * answers separator, statement and word questions by tokenizing the text, not by searching its
 * characters. HasSeparator and SplitStatements read the text through TStatementScript with no
 * server kind (stype::None), so only the syntax given decides them. Trim, IsBlank and
 * EndsStatement share one blank test: the tokenizer's set of characters that every server reads as
 * white space.
 */
#include "childwin/TStatementText.h"

#include <algorithm>
#include <cctype>

#include "childwin/TStatementScript.h"
#include "core/text/TSQLTokenizer.h"
#include "core/text/TextRoutines.h"

namespace
{

bool IsBlankChar(char c)
{
    return TSQLTokenizer::IsBlankEverywhere(c);
}

} // namespace

AnsiString TStatementText::Trim(const AnsiString& text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), IsBlankChar);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlankChar).base();
    // On text that is all blanks, the forward search reaches the end and the backward one the
    // beginning, so first is not before last and the result is empty.
    return first < last ? AnsiString(first, last) : AnsiString();
}

bool TStatementText::IsBlank(const AnsiString& line)
{
    // An empty line counts as blank, since all_of holds on no characters.
    return std::all_of(line.begin(), line.end(), IsBlankChar);
}

bool TStatementText::EndsStatement(const AnsiString& line)
{
    const AnsiString trimmed = Trim(line);
    // Requiring two characters keeps a line holding only ";" from ending a statement, while "x;"
    // does end one.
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
    // A caret on a blank line breaks both loops at once: Start becomes caret + 1 and End becomes
    // caret - 1, which is the empty block.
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
        // The trailing breaks are stripped from whatever the reader returns, so each line is
        // followed by exactly one "\n", whether or not the reader kept its break.
        while (!content.empty() && (content.back() == '\n' || content.back() == '\r'))
            content.pop_back();
        text += content + "\n";
    }
    return text;
}

bool TStatementText::IsLoneCR(std::string_view text, std::size_t at)
{
    // A CR as the last character of the text counts as lone.
    return at < text.size() && text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n');
}

int TStatementText::ShownLineBreaks(std::string_view text)
{
    int breaks = 0;
    // A CR LF is counted once, at its LF, and a lone CR counts itself: "a\r\nb\rc\n" gives 3.
    for (std::size_t at = 0; at < text.size(); ++at)
        if (text[at] == '\n' || TStatementText::IsLoneCR(text, at))
            ++breaks;
    return breaks;
}

bool TStatementText::HasSeparator(const AnsiString& text, TSQLSyntax syntax)
{
    return TStatementScript(text, syntax, stype::None).HasSeparator();
}

std::vector<AnsiString> TStatementText::SplitStatements(const AnsiString& text, TSQLSyntax syntax)
{
    const TStatementScript script(text, syntax, stype::None);
    std::vector<AnsiString> statements;
    for (const TStatement& statement : script.Statements())
        statements.push_back(statement.Text());
    return statements;
}

std::vector<AnsiString> TStatementText::Words(const AnsiString& text, TSQLSyntax syntax)
{
    std::vector<AnsiString> words;
    TSQLTokenizer tokenizer(text, syntax);
    // Literals, quoted names, comments, blanks and every symbol except ";" are skipped; a
    // parameter counts as its name alone, lower-cased.
    for (TSQLToken token; tokenizer.Next(token);) {
        if (token.Kind == TSQLToken::Word)
            words.push_back(LowerCase(AnsiString(token.Text)));
        else if (token.Kind == TSQLToken::Parameter)
            words.push_back(LowerCase(AnsiString(token.ParameterName())));
        else if (token.IsSymbol(';'))
            words.emplace_back(";");
    }
    return words;
}
