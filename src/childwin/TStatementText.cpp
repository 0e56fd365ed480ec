#include "childwin/TStatementText.h"

#include <algorithm>
#include <cctype>

#include "core/text/TSQLTokenizer.h"
#include "core/text/TextRoutines.h"

namespace
{

bool IsBlankChar(char c)
{
    return TSQLTokenizer::IsBlankEverywhere(c);
}

bool IsLoneCR(std::string_view text, std::size_t at)
{
    return text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n');
}

// Position after each separator's ";", in order, then npos.
class TSeparators
{
  public:
    TSeparators(const AnsiString& text, TSQLSyntax syntax) : text_(text), tokenizer_(text, syntax)
    {
    }

    std::size_t Next()
    {
        for (TSQLToken token; tokenizer_.Next(token);) {
            const bool after = semicolonEnd_ != AnsiString::npos;
            const std::size_t end = semicolonEnd_;
            semicolonEnd_ = token.IsSymbol(';') ? token.Offset(text_) + 1 : AnsiString::npos;
            if (after && token.Kind == TSQLToken::Blank && token.HasLineBreak())
                return end;
        }
        return AnsiString::npos;
    }

  private:
    const AnsiString& text_;
    TSQLTokenizer tokenizer_;
    std::size_t semicolonEnd_ = AnsiString::npos;
};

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
        while (!content.empty() && (content.back() == '\n' || content.back() == '\r'))
            content.pop_back();
        text += content + "\n";
    }
    return text;
}

int TStatementText::StripLeadingComments(AnsiString& text, TSQLSyntax syntax)
{
    TSQLTokenizer tokenizer(text, syntax);
    std::size_t code = text.size();
    for (TSQLToken token; tokenizer.Next(token);)
        if (!token.IsBlankOrComment()) {
            code = token.Offset(text);
            break;
        }
    const int lineBreaks = ShownLineBreaks(std::string_view(text).substr(0, code));
    text.erase(0, code);
    return lineBreaks;
}

AnsiString TStatementText::AsSent(const AnsiString& text, TSQLSyntax syntax)
{
    // Without a CR nothing changes, and a long script is not read for it.
    if (text.find('\r') == AnsiString::npos)
        return text;
    AnsiString sent;
    std::size_t copied = 0;
    TSQLTokenizer tokenizer(text, syntax);
    for (TSQLToken token; tokenizer.Next(token);) {
        const std::size_t end = token.Offset(text) + token.Text.size();
        if (token.Kind != TSQLToken::LineComment || end == text.size() || !IsLoneCR(text, end))
            continue;
        sent.append(text, copied, end + 1 - copied);
        sent += '\n';
        copied = end + 1;
    }
    if (copied == 0)
        return text;
    sent.append(text, copied);
    return sent;
}

int TStatementText::ShownLineBreaks(std::string_view text)
{
    int breaks = 0;
    for (std::size_t at = 0; at < text.size(); ++at)
        if (text[at] == '\n' || IsLoneCR(text, at))
            ++breaks;
    return breaks;
}

bool TStatementText::HasSeparator(const AnsiString& text, TSQLSyntax syntax)
{
    return TSeparators(text, syntax).Next() != AnsiString::npos;
}

std::vector<AnsiString> TStatementText::SplitStatements(const AnsiString& text, TSQLSyntax syntax)
{
    std::vector<AnsiString> statements;
    TSeparators separators(text, syntax);
    size_t start = 0;
    for (size_t end = separators.Next(); end != AnsiString::npos; end = separators.Next()) {
        const AnsiString piece = Trim(text.substr(start, end - start));
        if (!piece.empty())
            statements.push_back(piece);
        start = end;
    }
    const AnsiString rest = Trim(text.substr(start));
    AnsiString code = rest;
    StripLeadingComments(code, syntax);
    // Comments alone are no statement: a server would call it empty.
    if (rest.size() > 5 && !code.empty())
        statements.push_back(rest);
    return statements;
}

std::vector<AnsiString> TStatementText::Words(const AnsiString& text, TSQLSyntax syntax)
{
    std::vector<AnsiString> words;
    TSQLTokenizer tokenizer(text, syntax);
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
