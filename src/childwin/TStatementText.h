#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "core/AnsiString.h"
#include "core/text/TSQLSyntax.h"

// The parts of an editor's text that a run works with: the block of lines around the caret,
// its lines as the editor shows them, and the statements of a multi-statement text. Lines end
// with "\n"; a "\r" before it is accepted everywhere.
class TStatementText
{
  public:
    // Lines numbered from 1; End < Start is the empty block.
    struct TBlock {
        int Start = 1;
        int End = 0;
        bool Empty() const { return End < Start; }
        bool operator==(const TBlock&) const = default;
    };
    // The text of one line (1-based), its line break left out or not.
    using TLineReader = std::function<AnsiString(int line)>;

    // From the line after the nearest blank line, or line ending a statement, above the
    // caret down to the next blank line, or the first line ending a statement, from the caret
    // line on. A caret on a blank line gives the empty block.
    static TBlock BlockAround(int caretLine, int lineCount, const TLineReader& lineAt);
    // The block's lines, each followed by "\n".
    static AnsiString BlockText(const TBlock& block, const TLineReader& lineAt);

    // A ";" at the end of a line (blanks may follow it there) separates the statements of a
    // multi-statement run; one inside a literal or comment does not (TStatementScript, which a
    // run reads its text with).
    static bool HasSeparator(const AnsiString& text, TSQLSyntax syntax);
    // The statements a multi-statement run sends, in order, as TStatementScript reads them:
    // each piece up to and including its ";", trimmed, and the trimmed rest after the last
    // separator when it is longer than five characters and holds more than comments; the blanks
    // and comments before the first are left out.
    static std::vector<AnsiString> SplitStatements(const AnsiString& text, TSQLSyntax syntax);
    // The words of the text in order, lower-cased, with each ";" as a word of its own; what
    // stands in literals, quoted names or comments is left out.
    static std::vector<AnsiString> Words(const AnsiString& text, TSQLSyntax syntax);

    // The line breaks of the text as the editor shows them: CR LF, a lone CR or LF.
    static int ShownLineBreaks(std::string_view text);
    // A CR not followed by an LF stands at that place of the text.
    static bool IsLoneCR(std::string_view text, std::size_t at);

    // White space that every server reads as such (TAB, LF, FF, CR, blank) removed from both
    // ends: a control byte the server reads otherwise stays.
    static AnsiString Trim(const AnsiString& text);
    static bool IsBlank(const AnsiString& line);
    // Trimmed, at least two characters and ending with ";".
    static bool EndsStatement(const AnsiString& line);
};
