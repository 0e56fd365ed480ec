#include "editor/TSQLFormater.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "core/text/TextRoutines.h"
#include "dialects/ReservedWords.h"

namespace
{

enum class TRule {
    None, // a word the rules look at that is no keyword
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
    TRule Rule = TRule::None;
    TPlace Place = Anywhere;
};

using TWord = TSQLFormater::TWord;

struct TWordRow {
    TWord Word;
    // In upper case.
    std::string_view Text;
    TKeyword Keyword;
};

// Every word of TWord, in its order.
constexpr TWordRow Words[] = {
    {TWord::Other, "", {}},
    {TWord::After, "AFTER", {TRule::Trigger, BeforeEvent}},
    {TWord::All, "ALL", {TRule::All, Anywhere}},
    {TWord::And, "AND", {TRule::And, Anywhere}},
    {TWord::As, "AS", {TRule::As, Anywhere}},
    {TWord::Before, "BEFORE", {TRule::Trigger, BeforeEvent}},
    {TWord::Between, "BETWEEN", {TRule::Plain, Anywhere}},
    {TWord::By, "BY", {TRule::Plain, AfterOrderWord}},
    {TWord::Case, "CASE", {TRule::Case, Anywhere}},
    {TWord::Create, "CREATE", {TRule::Statement, Anywhere}},
    {TWord::Declare, "DECLARE", {TRule::Statement, NotAfterName}},
    {TWord::Delete, "DELETE", {TRule::Statement, NotAfterName}},
    {TWord::Distinct, "DISTINCT", {TRule::Distinct, Anywhere}},
    {TWord::Else, "ELSE", {TRule::Branch, Anywhere}},
    {TWord::End, "END", {TRule::End, NotInOperand}},
    {TWord::From, "FROM", {TRule::Clause, Anywhere}},
    {TWord::Full, "FULL", {TRule::Side, BeforeJoin}},
    {TWord::Group, "GROUP", {TRule::Clause, Anywhere}},
    {TWord::Having, "HAVING", {TRule::Clause, Anywhere}},
    {TWord::Inner, "INNER", {TRule::Inner, BeforeJoin}},
    {TWord::Insert, "INSERT", {TRule::Statement, NotAfterName}},
    {TWord::Into, "INTO", {TRule::Into, Anywhere}},
    {TWord::Join, "JOIN", {TRule::Join, Anywhere}},
    {TWord::Left, "LEFT", {TRule::Side, BeforeJoin}},
    {TWord::On, "ON", {TRule::Plain, Anywhere}},
    {TWord::Or, "OR", {TRule::Plain, Anywhere}},
    {TWord::Order, "ORDER", {TRule::Clause, Anywhere}},
    {TWord::Outer, "OUTER", {TRule::Plain, BeforeJoin}},
    {TWord::Right, "RIGHT", {TRule::Side, BeforeJoin}},
    {TWord::Select, "SELECT", {TRule::Select, Anywhere}},
    {TWord::Set, "SET", {TRule::Plain, NotAfterName}},
    {TWord::Sort, "SORT", {TRule::Clause, BeforeBy}},
    {TWord::Then, "THEN", {TRule::Branch, Anywhere}},
    {TWord::Union, "UNION", {TRule::Union, Anywhere}},
    {TWord::Update, "UPDATE", {TRule::Statement, NotAfterName}},
    {TWord::Values, "VALUES", {TRule::Plain, NotAfterName}},
    {TWord::When, "WHEN", {TRule::Branch, Anywhere}},
    {TWord::Where, "WHERE", {TRule::Clause, Anywhere}},
    {TWord::With, "WITH", {TRule::With, Anywhere}},
    {TWord::Table, "TABLE", {}},
    {TWord::Partition, "PARTITION", {}},
    {TWord::Connect, "CONNECT", {}},
    {TWord::Truncate, "TRUNCATE", {}},
    {TWord::Alter, "ALTER", {}},
    {TWord::Drop, "DROP", {}},
    {TWord::Ddl, "DDL", {}},
    {TWord::Logon, "LOGON", {}},
    {TWord::Logoff, "LOGOFF", {}},
    {TWord::Startup, "STARTUP", {}},
    {TWord::Shutdown, "SHUTDOWN", {}},
    {TWord::ServerError, "SERVERERROR", {}},
    {TWord::Apply, "APPLY", {}},
    {TWord::Dot, ".", {}},
    {TWord::Comma, ",", {}},
    {TWord::OpenBracket, "(", {}},
    {TWord::CloseBracket, ")", {}},
    {TWord::Equals, "=", {}},
    {TWord::Quote, "'", {}},
};

constexpr bool InWordOrder()
{
    for (std::size_t i = 0; i < std::size(Words); ++i)
        if (Words[i].Word != TWord(i))
            return false;
    return true;
}
static_assert(InWordOrder(), "Words must list TWord in its order");

const TWordRow& RowOf(TWord word)
{
    return Words[std::size_t(word)];
}

constexpr char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}

// The words of the table by length and first letter, so that a token is compared with the one
// or two words it can be, and most tokens with none.
constexpr std::size_t LongestWord = 11;
constexpr std::size_t LetterBuckets = 64;

constexpr std::size_t BucketOf(std::size_t length, char first)
{
    return length * LetterBuckets + (static_cast<unsigned char>(UpperAscii(first)) % LetterBuckets);
}

struct TWordIndex {
    // The first row of each bucket and the next row of each row, plus one; 0 ends a chain.
    std::array<std::uint8_t, (LongestWord + 1) * LetterBuckets> Heads{};
    std::array<std::uint8_t, std::size(Words)> Next{};
};

constexpr TWordIndex IndexWords()
{
    TWordIndex index;
    for (std::size_t row = 1; row < std::size(Words); ++row) {
        const std::size_t bucket = BucketOf(Words[row].Text.size(), Words[row].Text[0]);
        index.Next[row] = index.Heads[bucket];
        index.Heads[bucket] = std::uint8_t(row + 1);
    }
    return index;
}

constexpr TWordIndex WordIndex = IndexWords();

TWord WordOf(std::string_view text)
{
    if (text.empty() || text.size() > LongestWord)
        return TWord::Other;
    for (std::size_t row = WordIndex.Heads[BucketOf(text.size(), text[0])]; row != 0;
         row = WordIndex.Next[row - 1]) {
        const std::string_view upper = Words[row - 1].Text;
        if (std::equal(text.begin(), text.end(), upper.begin(),
                       [](char c, char u) { return UpperAscii(c) == u; }))
            return Words[row - 1].Word;
    }
    return TWord::Other;
}

bool IsOneOf(TWord word, std::initializer_list<TWord> words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Words after which a name is due, so a statement word there is a name.
bool NameIsDueAfter(TWord previous)
{
    return IsOneOf(previous, {TWord::Select, TWord::Distinct, TWord::From, TWord::Join, TWord::Into,
                              TWord::Update, TWord::Table, TWord::By, TWord::Dot});
}

// Words and signs after which a value or a name is due.
bool OperandIsDueAfter(TWord previous)
{
    return NameIsDueAfter(previous) ||
           IsOneOf(previous, {TWord::As, TWord::Comma, TWord::OpenBracket, TWord::Where, TWord::And,
                              TWord::Or, TWord::On, TWord::Equals, TWord::Set});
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
    lineGoesOn_ = lastWasNumber_ = nameBefore_ = breakStays_ = bracketLine_ = strayClose_ = false;
    blankBreaks_ = dashes_ = 0;
    lastWord_ = previous_ = keyword_ = previousKeyword_ = TWord::Other;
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
        TakeToken(*token);
    if (depth_ > 0)
        notes_ += closingNote_;
    if (!notes_.empty())
        result_ += notes_ + LineEnd;
    tokens_ = nullptr;
    return std::move(result_);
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
        Write(token.Text, TWord::Other, '\0', layout);
        pendingBreak_ = false;
        previous_ = TWord::Quote;
        lastWasNumber_ = nameBefore_ = strayClose_ = false;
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
    Write(token.Text, TWord::Other, '\0', layout);
    pendingBreak_ = true;
    lastWasNumber_ = nameBefore_ = strayClose_ = false;
}

void TSQLFormater::TakeWordOrPunct(const TFormatToken& token)
{
    const TWord word = WordOf(token.Text);
    const char sign = token.Kind == TFormatToken::Punct ? token.Text[0] : '\0';
    TTokenLayout layout;
    const bool unmatched = sign == ')' && depth_ == 0;
    const bool unclosed = sign == ';' && depth_ > 0;
    if (sign)
        ApplySignRules(sign, layout);
    else if (word != TWord::Other)
        ApplyKeywordRow(word, layout);
    if (sign != '(')
        lastWord_ = word;
    previous_ = word;
    if (unclosed)
        depth_ = 0;
    Write(token.Text, word, sign, layout);
    bracketLine_ = bracketLine_ || token.OpensBracketLine;
    if (unmatched && !strayClose_)
        notes_ += openingNote_;
    strayClose_ = unmatched;
    if (unclosed)
        notes_ += closingNote_;
    lineGoesOn_ = sign == ';' && !layout.BreakAfter;
    lastWasNumber_ = token.Kind == TFormatToken::Word && IsWholeNumber(token.Text);
    nameBefore_ = token.Kind == TFormatToken::Word && !layout.IsKeyword;
    pendingBreak_ = layout.BreakAfter;
}

void TSQLFormater::MarkKeyword(TWord word, TTokenLayout& layout)
{
    layout.IsKeyword = true;
    previousKeyword_ = keyword_;
    keyword_ = word;
    if (Level().StatementKeyword == TWord::Other)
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

TSQLFormater::TWord TSQLFormater::NextSignificant()
{
    for (std::size_t ahead = 1;; ++ahead) {
        const TFormatToken* next = tokens_->Peek(ahead);
        if (!next)
            return TWord::Other;
        if (next->Kind != TFormatToken::Blank && next->Kind != TFormatToken::Comment)
            return WordOf(next->Text);
    }
}

bool TSQLFormater::InKeywordPlace(TWord word, int place)
{
    switch (place) {
    case BeforeBy:
        return NextSignificant() == TWord::By;
    case AfterOrderWord:
        return IsOneOf(previous_,
                       {TWord::Group, TWord::Order, TWord::Sort, TWord::Partition, TWord::Connect});
    case BeforeEvent:
        return IsOneOf(NextSignificant(),
                       {TWord::Insert, TWord::Update, TWord::Delete, TWord::Truncate, TWord::Create,
                        TWord::Alter, TWord::Drop, TWord::Ddl, TWord::Logon, TWord::Logoff,
                        TWord::Startup, TWord::Shutdown, TWord::ServerError});
    case BeforeJoin:
        return IsOneOf(NextSignificant(),
                       word == TWord::Inner
                           ? std::initializer_list<TWord>{TWord::Join}
                           : std::initializer_list<TWord>{TWord::Join, TWord::Outer, TWord::Apply});
    case NotAfterName:
        return !NameIsDueAfter(previous_);
    case NotInOperand:
        return Level().OpenCases > 0 || !OperandIsDueAfter(previous_);
    default:
        return true;
    }
}

// Right after a name, a literal, a ")" or a CASE's END, a word the server does not reserve is
// the alias of what stands before it (MySQL: "FROM t end", "(SELECT 1) full JOIN u"), whatever
// it means elsewhere; only an END of an open CASE is still the keyword there. MySQL alone tells an
// alias's case, so only its rules need the difference.
bool TSQLFormater::StandsAsAlias(TWord word)
{
    if (Syntax != TSQLSyntax::MySQL ||
        !(nameBefore_ || IsOneOf(previous_, {TWord::CloseBracket, TWord::Quote, TWord::End})))
        return false;
    if (word == TWord::End && Level().OpenCases > 0)
        return false;
    return MySQLReservedWords().count(AnsiString(RowOf(word).Text)) == 0;
}

void TSQLFormater::ApplyKeywordRow(TWord word, TTokenLayout& layout)
{
    const TKeyword& found = RowOf(word).Keyword;
    if (found.Rule == TRule::None || StandsAsAlias(word) || !InKeywordPlace(word, found.Place))
        return;
    // A statement word followed by a bracket is a function of that name (MySQL's INSERT()).
    if (found.Rule == TRule::Statement && NextSignificant() == TWord::OpenBracket)
        return;
    const TRule rule = found.Rule;
    if (rule == TRule::Statement || rule == TRule::Select)
        Level().StatementKeyword = TWord::Other;
    MarkKeyword(word, layout);
    const bool previous = previousKeyword_ != TWord::Other;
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
        if (previousKeyword_ == TWord::Select) {
            layout.BreakAfter = true;
            pendingBreak_ = false;
        }
        break;
    case TRule::All:
        pendingBreak_ = false;
        layout.BreakAfter = IsOneOf(previousKeyword_, {TWord::Union, TWord::Select});
        break;
    case TRule::As:
        pendingBreak_ = false;
        break;
    case TRule::Union:
        layout.Dedent = layout.IndentAfter = layout.BreakBefore = layout.BreakAfter = true;
        break;
    case TRule::Inner:
        if (previous && previousKeyword_ != TWord::Full)
            layout.Dedent = layout.IndentAfter = layout.BreakBefore = true;
        break;
    case TRule::Join:
        layout.BreakAfter = true;
        if (previous && !IsOneOf(previousKeyword_, {TWord::Inner, TWord::Outer, TWord::Left,
                                                    TWord::Right, TWord::Full}))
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
        layout.BreakBefore = previous && previousKeyword_ != TWord::Between;
        break;
    case TRule::None:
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
    if (IsOneOf(lastWord_, {TWord::Where, TWord::Having, TWord::And, TWord::Or})) {
        layout.BreakBefore = layout.BreakAfter = layout.IndentAfter = true;
        layout.IsConditionBracket = true;
        Level().CloseBreaks = Level().ConditionBracket = Level().CommaBreaks = true;
    } else if (lastWord_ == TWord::Join) {
        layout.BreakBefore = layout.IndentAfter = true;
        Level().CloseBreaks = true;
    }
    if (IsOneOf(LevelAt(depth_ - 1).StatementKeyword,
                {TWord::Insert, TWord::Create, TWord::Declare})) {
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
        next && next->Kind == TFormatToken::Word && WordOf(next->Text) == TWord::Select;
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

void TSQLFormater::Write(std::string_view text, TWord word, char sign, TTokenLayout& layout)
{
    const bool bracket = sign == '(' || sign == ')';
    if (subselectPending_ && layout.IsKeyword && word == TWord::Select) {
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
        result_ += RowOf(word).Text;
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
