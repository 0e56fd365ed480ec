#include "editor/TSQLFormater.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "core/text/TextRoutines.h"
#include "dialects/ReservedWords.h"

namespace
{

enum class TRule {
    Statement,
    Select,
    Clause,
    Into,
    Trigger,
    Distinct,
    All,
    Plain,
    As,
    Union,
    Side,
    Inner,
    Join,
    Case,
    Branch,
    End,
    And,
    With
};

// Where a word of the table stands as a keyword. The words that no server lets stand bare as
// a name are keywords wherever they stand alone (a dotted name is one word); the others only
// where a name cannot be.
enum TPlace {
    Anywhere,
    BeforeBy,       // SORT BY
    AfterOrderWord, // GROUP, ORDER, SORT, PARTITION, CONNECT BY
    BeforeEvent,    // BEFORE INSERT, AFTER LOGON
    BeforeJoin,     // LEFT JOIN, FULL OUTER JOIN, OUTER APPLY
    NotAfterName,   // a statement word where no name is due (UPDATE t, but FROM update)
    NotInOperand    // END, unless it stands where a value or name is due
};

struct TKeyword {
    TRule Rule;
    TPlace Place;
};

struct TKeywordRow {
    std::string_view Word;
    TKeyword Keyword;
};

// In alphabetical order, to be searched by halves.
constexpr TKeywordRow Keywords[] = {
    {"AFTER", {TRule::Trigger, BeforeEvent}},
    {"ALL", {TRule::All, Anywhere}},
    {"AND", {TRule::And, Anywhere}},
    {"AS", {TRule::As, Anywhere}},
    {"BEFORE", {TRule::Trigger, BeforeEvent}},
    {"BETWEEN", {TRule::Plain, Anywhere}},
    {"BY", {TRule::Plain, AfterOrderWord}},
    {"CASE", {TRule::Case, Anywhere}},
    {"CREATE", {TRule::Statement, Anywhere}},
    {"DECLARE", {TRule::Statement, NotAfterName}},
    {"DELETE", {TRule::Statement, NotAfterName}},
    {"DISTINCT", {TRule::Distinct, Anywhere}},
    {"ELSE", {TRule::Branch, Anywhere}},
    {"END", {TRule::End, NotInOperand}},
    {"FROM", {TRule::Clause, Anywhere}},
    {"FULL", {TRule::Side, BeforeJoin}},
    {"GROUP", {TRule::Clause, Anywhere}},
    {"HAVING", {TRule::Clause, Anywhere}},
    {"INNER", {TRule::Inner, BeforeJoin}},
    {"INSERT", {TRule::Statement, NotAfterName}},
    {"INTO", {TRule::Into, Anywhere}},
    {"JOIN", {TRule::Join, Anywhere}},
    {"LEFT", {TRule::Side, BeforeJoin}},
    {"ON", {TRule::Plain, Anywhere}},
    {"OR", {TRule::Plain, Anywhere}},
    {"ORDER", {TRule::Clause, Anywhere}},
    {"OUTER", {TRule::Plain, BeforeJoin}},
    {"RIGHT", {TRule::Side, BeforeJoin}},
    {"SELECT", {TRule::Select, Anywhere}},
    {"SET", {TRule::Plain, NotAfterName}},
    {"SORT", {TRule::Clause, BeforeBy}},
    {"THEN", {TRule::Branch, Anywhere}},
    {"UNION", {TRule::Union, Anywhere}},
    {"UPDATE", {TRule::Statement, NotAfterName}},
    {"VALUES", {TRule::Plain, NotAfterName}},
    {"WHEN", {TRule::Branch, Anywhere}},
    {"WHERE", {TRule::Clause, Anywhere}},
    {"WITH", {TRule::With, Anywhere}},
};

const TKeyword* FindKeyword(std::string_view upper)
{
    if (upper.size() < 2 || upper.size() > 8 || upper[0] < 'A' || upper[0] > 'Z')
        return nullptr;
    const auto first =
        std::lower_bound(std::begin(Keywords), std::end(Keywords), upper[0],
                         [](const TKeywordRow& row, char letter) { return row.Word[0] < letter; });
    for (auto row = first; row != std::end(Keywords) && row->Word[0] == upper[0]; ++row)
        if (row->Word == upper)
            return &row->Keyword;
    return nullptr;
}

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Words after which a name is due, so a statement word there is a name.
bool NameIsDueAfter(std::string_view previous)
{
    return IsOneOf(previous,
                   {"SELECT", "DISTINCT", "FROM", "JOIN", "INTO", "UPDATE", "TABLE", "BY", "."});
}

// Words and signs after which a value or a name is due.
bool OperandIsDueAfter(std::string_view previous)
{
    return NameIsDueAfter(previous) ||
           IsOneOf(previous, {"AS", ",", "(", "WHERE", "AND", "OR", "ON", "=", "SET"});
}

const AnsiString ClosingDashes(26, '-');
const AnsiString OpeningDashes(47, '-');

} // namespace

const AnsiString TSQLFormater::ClosingBracketNote =
    "\n" + ClosingDashes + "\n-- CLOSING bracket missing\n" + ClosingDashes + "\n";
const AnsiString TSQLFormater::OpeningBracketNote =
    "\n" + OpeningDashes + "\n-- Last bracket has no matching OPENING bracket\n" + OpeningDashes +
    "\n";

AnsiString TSQLFormater::NoteFor(const AnsiString& note, TSQLSyntax syntax,
                                 const AnsiString& lineEnd)
{
    const bool spaced = syntax == TSQLSyntax::MySQL;
    AnsiString written;
    for (std::size_t start = 0; start < note.size();) {
        const std::size_t end = note.find('\n', start);
        const AnsiString line = note.substr(start, end - start);
        const bool dashes = !line.empty() && line.find_first_not_of('-') == AnsiString::npos;
        written += (spaced && dashes ? "-- " + line.substr(3) : line) + lineEnd;
        start = end + 1;
    }
    return written;
}

void TSQLFormater::SetIndent(int spaces, bool useTab)
{
    UseTab = useTab;
    IndentSpaces = useTab ? 1 : spaces;
}

void TSQLFormater::SetLayoutOptions(bool afterComma, bool beforeComma, bool subBrackets,
                                    bool condBrackets)
{
    AfterComma = afterComma;
    BeforeComma = beforeComma;
    SubBrackets = subBrackets;
    CondBrackets = condBrackets;
}

void TSQLFormater::Reset()
{
    levels_.fill({});
    depth_ = 0;
    indent_ = IndentSpaces;
    pendingBreak_ = pendingBlank_ = emptyLine_ = commentOnNewLine_ = subselectPending_ = false;
    lineGoesOn_ = lastWasNumber_ = nameBefore_ = breakStays_ = bracketLine_ = false;
    blankBreaks_ = dashes_ = 0;
    lastWord_ = previous_ = keyword_ = previousKeyword_ = {};
    subqueryScanEnd_ = 0;
    subqueryFound_ = false;
    notes_.clear();
    result_.clear();
}

AnsiString TSQLFormater::Format(const AnsiString& text)
{
    Reset();
    // Each note without its last line break: the next line's break stands for it.
    closingNote_ = NoteFor(ClosingBracketNote, Syntax, LineEnd);
    closingNote_.resize(closingNote_.size() - LineEnd.size());
    openingNote_ = NoteFor(OpeningBracketNote, Syntax, LineEnd);
    openingNote_.resize(openingNote_.size() - LineEnd.size());
    TFormatTokens tokens(text, Syntax);
    tokens_ = &tokens;
    // Room for the usual growth (indentation), taken from memory only as it is written.
    ReserveForWriting(result_, text.size() * 2 + 64);
    for (const TFormatToken* token; (token = tokens.Peek(0)); tokens.Pop())
        TakeToken(TFormatToken(*token));
    if (depth_ > 0)
        notes_ += closingNote_;
    if (!notes_.empty())
        result_ += notes_ + LineEnd;
    tokens_ = nullptr;
    return std::move(result_);
}

TSQLFormater::TUpper TSQLFormater::UpperOf(std::string_view text)
{
    TUpper upper;
    if (text.size() > upper.Chars.size())
        return upper;
    for (char c : text)
        upper.Chars[upper.Size++] = c >= 'a' && c <= 'z' ? char(c - 32) : c;
    return upper;
}

void TSQLFormater::TakeToken(const TFormatToken& token)
{
    switch (token.Kind) {
    case TFormatToken::Blank:
        TakeBlank(token);
        return;
    case TFormatToken::Comment:
        TakeComment(token);
        return;
    case TFormatToken::Quoted: {
        TTokenLayout layout;
        if (token.Unclosed)
            TakeUnclosed(layout);
        Write(token.Text, {}, '\0', layout);
        pendingBreak_ = false;
        previous_ = UpperOf("'");
        lastWasNumber_ = nameBefore_ = false;
        return;
    }
    case TFormatToken::Word:
    case TFormatToken::Punct:
        TakeWordOrPunct(token);
        return;
    }
}

// White space becomes one blank, written only when no line break follows it; a line break
// wanted after the token before moves behind the blank. An empty line stays one.
void TSQLFormater::TakeBlank(const TFormatToken& token)
{
    if (token.LineBreaks > 0) {
        const TFormatToken* next = tokens_->Peek(1);
        if (next && next->Kind == TFormatToken::Comment)
            commentOnNewLine_ = true;
    }
    if (token.LineBreaks > 1 && !result_.empty())
        emptyLine_ = true;
    pendingBlank_ = true;
    blankBreaks_ = token.LineBreaks;
    breakStays_ = token.LineBreakStays || (bracketLine_ && token.LineBreaks > 0);
    lastWasNumber_ = false;
}

// A comment stays on the line of the code before it unless it started a line of its own,
// and the code after it starts a new line.
void TSQLFormater::TakeComment(const TFormatToken& token)
{
    TTokenLayout layout;
    pendingBreak_ = false;
    layout.BreakBefore = commentOnNewLine_;
    commentOnNewLine_ = false;
    if (token.Unclosed)
        TakeUnclosed(layout);
    Write(token.Text, {}, '\0', layout);
    pendingBreak_ = true;
    lastWasNumber_ = nameBefore_ = false;
}

void TSQLFormater::TakeWordOrPunct(const TFormatToken& token)
{
    const TUpper upper = UpperOf(token.Text);
    const char sign = token.Kind == TFormatToken::Punct ? token.Text[0] : '\0';
    TTokenLayout layout;
    const bool unmatched = sign == ')' && depth_ == 0;
    const bool unclosed = sign == ';' && depth_ > 0;
    if (sign)
        ApplySignRules(sign, layout);
    else if (!upper.Empty())
        ApplyKeywordRow(upper.View(), layout);
    if (sign != '(')
        lastWord_ = upper;
    previous_ = upper;
    if (unclosed)
        depth_ = 0;
    Write(token.Text, upper.View(), sign, layout);
    bracketLine_ = bracketLine_ || token.OpensBracketLine;
    if (unmatched)
        notes_ += openingNote_;
    if (unclosed)
        notes_ += closingNote_;
    lineGoesOn_ = sign == ';' && !layout.BreakAfter;
    lastWasNumber_ = token.Kind == TFormatToken::Word && IsWholeNumber(token.Text);
    nameBefore_ = token.Kind == TFormatToken::Word && !layout.IsKeyword;
    pendingBreak_ = layout.BreakAfter;
}

void TSQLFormater::MarkKeyword(std::string_view upper, TTokenLayout& layout)
{
    layout.IsKeyword = true;
    previousKeyword_ = keyword_;
    keyword_ = UpperOf(upper);
    if (Level().StatementKeyword.Empty())
        Level().StatementKeyword = keyword_;
}

void TSQLFormater::ApplySignRules(char sign, TTokenLayout& layout)
{
    switch (sign) {
    case '(':
        OpenBracket(layout);
        break;
    case ')':
        CloseBracket(layout);
        break;
    case ',':
        Comma(layout);
        break;
    case ';':
        // Only where the text's own line ended: the statements stay as they were.
        layout.BreakAfter = LineBreakFollows();
        indent_ = IndentSpaces;
        break;
    default:
        break;
    }
}

bool TSQLFormater::LineBreakFollows()
{
    const TFormatToken* next = tokens_->Peek(1);
    return next && next->Kind == TFormatToken::Blank && next->LineBreaks > 0;
}

TSQLFormater::TUpper TSQLFormater::NextSignificant()
{
    for (std::size_t ahead = 1;; ++ahead) {
        const TFormatToken* next = tokens_->Peek(ahead);
        if (!next)
            return {};
        if (next->Kind != TFormatToken::Blank && next->Kind != TFormatToken::Comment)
            return UpperOf(next->Text);
    }
}

bool TSQLFormater::InKeywordPlace(std::string_view upper, int place)
{
    switch (place) {
    case BeforeBy:
        return NextSignificant().View() == "BY";
    case AfterOrderWord:
        return IsOneOf(previous_.View(), {"GROUP", "ORDER", "SORT", "PARTITION", "CONNECT"});
    case BeforeEvent:
        return IsOneOf(NextSignificant().View(),
                       {"INSERT", "UPDATE", "DELETE", "TRUNCATE", "CREATE", "ALTER", "DROP", "DDL",
                        "LOGON", "LOGOFF", "STARTUP", "SHUTDOWN", "SERVERERROR"});
    case BeforeJoin:
        return IsOneOf(NextSignificant().View(),
                       upper == "INNER"
                           ? std::initializer_list<std::string_view>{"JOIN"}
                           : std::initializer_list<std::string_view>{"JOIN", "OUTER", "APPLY"});
    case NotAfterName:
        return !NameIsDueAfter(previous_.View());
    case NotInOperand:
        return Level().OpenCases > 0 || !OperandIsDueAfter(previous_.View());
    default:
        return true;
    }
}

// Right after a name, a literal, a ")" or a CASE's END, a word the server does not reserve is
// the alias of what stands before it (MySQL: "FROM t end", "(SELECT 1) full JOIN u"), whatever
// it means elsewhere; only an END of an open CASE is still the keyword there. MySQL alone tells an
// alias's case, so only its rules need the difference.
bool TSQLFormater::StandsAsAlias(std::string_view upper)
{
    if (Syntax != TSQLSyntax::MySQL ||
        !(nameBefore_ || previous_ == ")" || previous_ == "'" || previous_ == "END"))
        return false;
    if (upper == "END" && Level().OpenCases > 0)
        return false;
    return MySQLReservedWords().count(AnsiString(upper)) == 0;
}

void TSQLFormater::ApplyKeywordRow(std::string_view upper, TTokenLayout& layout)
{
    const TKeyword* found = FindKeyword(upper);
    if (!found || StandsAsAlias(upper) || !InKeywordPlace(upper, found->Place))
        return;
    // A statement word followed by a bracket is a function of that name (MySQL's INSERT()).
    if (found->Rule == TRule::Statement && NextSignificant().View() == "(")
        return;
    const TRule rule = found->Rule;
    if (rule == TRule::Statement || rule == TRule::Select)
        Level().StatementKeyword = {};
    MarkKeyword(upper, layout);
    const bool previous = !previousKeyword_.Empty();
    switch (rule) {
    case TRule::Select:
        layout.BreakBefore = layout.BreakAfter = true;
        [[fallthrough]];
    case TRule::Statement:
        layout.Dedent = layout.IndentAfter = true;
        Level().CommaBreaks = true;
        break;
    case TRule::Clause:
    case TRule::Trigger:
    case TRule::Side:
    case TRule::With:
        layout.Dedent = layout.IndentAfter = layout.BreakBefore = true;
        break;
    case TRule::Into:
        layout.Dedent = layout.IndentAfter = true;
        break;
    case TRule::Distinct:
        if (previousKeyword_ == "SELECT") {
            layout.BreakAfter = true;
            pendingBreak_ = false;
        }
        break;
    case TRule::All:
        pendingBreak_ = false;
        layout.BreakAfter = IsOneOf(previousKeyword_.View(), {"UNION", "SELECT"});
        break;
    case TRule::As:
        pendingBreak_ = false;
        break;
    case TRule::Union:
        layout.Dedent = layout.IndentAfter = layout.BreakBefore = layout.BreakAfter = true;
        break;
    case TRule::Inner:
        if (previous && previousKeyword_ != "FULL")
            layout.Dedent = layout.IndentAfter = layout.BreakBefore = true;
        break;
    case TRule::Join:
        layout.BreakAfter = true;
        if (previous &&
            !IsOneOf(previousKeyword_.View(), {"INNER", "OUTER", "LEFT", "RIGHT", "FULL"}))
            layout.Dedent = layout.IndentAfter = layout.BreakBefore = true;
        break;
    case TRule::Case:
        ++Level().OpenCases;
        layout.IndentAfter = layout.BreakBefore = true;
        break;
    case TRule::Branch:
        layout.BreakBefore = true;
        break;
    case TRule::End:
        if (Level().OpenCases > 0)
            --Level().OpenCases;
        layout.BreakBefore = layout.BreakAfter = layout.Dedent = true;
        break;
    case TRule::And:
        layout.BreakBefore = previous && previousKeyword_ != "BETWEEN";
        break;
    case TRule::Plain:
        break;
    }
}

void TSQLFormater::OpenBracket(TTokenLayout& layout)
{
    ++depth_;
    Level() = {};
    if (OpensSubquery()) {
        layout.BreakBefore = layout.IndentAfter = true;
        Level().CloseBreaks = true;
        subselectPending_ = true;
    }
    if (IsOneOf(lastWord_.View(), {"WHERE", "HAVING", "AND", "OR"})) {
        layout.BreakBefore = layout.BreakAfter = layout.IndentAfter = true;
        layout.IsConditionBracket = true;
        Level().CloseBreaks = Level().ConditionBracket = Level().CommaBreaks = true;
    } else if (lastWord_ == "JOIN") {
        layout.BreakBefore = layout.IndentAfter = true;
        Level().CloseBreaks = true;
    }
    if (IsOneOf(LevelAt(depth_ - 1).StatementKeyword.View(), {"INSERT", "CREATE", "DECLARE"})) {
        Level().CloseBreaks = Level().CommaBreaks = true;
        layout.BreakBefore = layout.BreakAfter = layout.IndentAfter = true;
    }
    // A bracket written right after a name stays there: MySQL reads a function name parted
    // from its bracket as a name alone.
    if (nameBefore_ && !pendingBlank_)
        layout.BreakBefore = false;
}

// Whether the first token after the bracket, past further brackets and white space, is
// SELECT. Every bracket of a run shares the answer, so a deep run is scanned once.
bool TSQLFormater::OpensSubquery()
{
    const std::size_t here = tokens_->Index();
    if (here < subqueryScanEnd_)
        return subqueryFound_;
    std::size_t ahead = 1;
    const TFormatToken* next = tokens_->Peek(ahead);
    while (next && (next->Kind == TFormatToken::Blank || next->IsPunct('(')))
        next = tokens_->Peek(++ahead);
    subqueryScanEnd_ = here + ahead;
    subqueryFound_ =
        next && next->Kind == TFormatToken::Word && UpperOf(next->Text).View() == "SELECT";
    return subqueryFound_;
}

void TSQLFormater::CloseBracket(TTokenLayout& layout)
{
    layout.IsConditionBracket = Level().ConditionBracket;
    if (Level().CloseBreaks)
        layout.BreakBefore = layout.BreakAfter = layout.Dedent = true;
    if (depth_ > 0)
        --depth_;
}

void TSQLFormater::Comma(TTokenLayout& layout)
{
    if (!Level().CommaBreaks || result_.empty())
        return;
    const TFormatToken* next = tokens_->Peek(1);
    if (lastWasNumber_ && next && next->Kind == TFormatToken::Word && IsWholeNumber(next->Text))
        return;
    if (AfterComma)
        layout.BreakAfter = true;
    else if (BeforeComma)
        layout.BreakBefore = true;
}

bool TSQLFormater::IsWholeNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

void TSQLFormater::Write(std::string_view text, std::string_view upper, char sign,
                         TTokenLayout& layout)
{
    const bool bracket = sign == '(' || sign == ')';
    if (subselectPending_ && layout.IsKeyword && upper == "SELECT") {
        if (!SubBrackets)
            layout.BreakBefore = false;
        subselectPending_ = false;
    } else if (!CondBrackets && bracket && layout.IsConditionBracket) {
        layout.BreakBefore = layout.BreakAfter = false;
        if (sign == '(') {
            layout.IndentAfter = false;
            Level().CloseBreaks = false;
        } else {
            layout.Dedent = false;
        }
    }
    if (layout.Dedent)
        indent_ -= IndentSpaces;
    // A ";" keeps its place at the start or in the middle of a line, so every line that ended
    // a statement still does and no other line does.
    const bool lineBreak = !GluedToDashes() && (sign == ';' ? blankBreaks_ > 0
                                                            : layout.BreakBefore || pendingBreak_ ||
                                                                  breakStays_ || emptyLine_);
    const bool breaks = lineBreak && !result_.empty() && !lineGoesOn_;
    const bool apart = breaks || pendingBlank_;
    if (breaks) {
        WriteNotes();
        if (emptyLine_)
            result_ += LineEnd;
        WriteLineBreak();
        bracketLine_ = false;
    } else if (pendingBlank_) {
        result_ += ' ';
    }
    dashes_ = sign == '-' ? (apart ? 1 : dashes_ + 1) : 0;
    pendingBlank_ = emptyLine_ = lineGoesOn_ = breakStays_ = false;
    blankBreaks_ = 0;
    if (layout.IsKeyword && UpperKeywords)
        result_ += upper;
    else
        result_ += text;
    if (bracketLine_ && text.find_first_of("\r\n") != std::string_view::npos)
        bracketLine_ = false;
    if (layout.IndentAfter)
        indent_ += IndentSpaces;
}

void TSQLFormater::TakeUnclosed(TTokenLayout& layout)
{
    if (depth_ > 0)
        notes_ += closingNote_;
    depth_ = 0;
    if (notes_.empty())
        return;
    if (lineGoesOn_ || result_.empty() || GluedToDashes())
        notes_.clear();
    else
        layout.BreakBefore = true;
}

void TSQLFormater::WriteNotes()
{
    result_ += notes_;
    notes_.clear();
}

void TSQLFormater::WriteLineBreak()
{
    result_ += LineEnd;
    const int most = MaxDepth * IndentSpaces;
    const int indent = std::min(indent_, most);
    if (indent > 0)
        result_.append(std::size_t(indent), UseTab ? '\t' : ' ');
}
