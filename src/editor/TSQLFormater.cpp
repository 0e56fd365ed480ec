#include "editor/TSQLFormater.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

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

const std::unordered_map<std::string_view, TRule>& Rules()
{
    static const std::unordered_map<std::string_view, TRule> rules = {{"UPDATE", TRule::Statement},
                                                                      {"CREATE", TRule::Statement},
                                                                      {"INSERT", TRule::Statement},
                                                                      {"DECLARE", TRule::Statement},
                                                                      {"DELETE", TRule::Statement},
                                                                      {"SELECT", TRule::Select},
                                                                      {"FROM", TRule::Clause},
                                                                      {"WHERE", TRule::Clause},
                                                                      {"GROUP", TRule::Clause},
                                                                      {"HAVING", TRule::Clause},
                                                                      {"SORT", TRule::Clause},
                                                                      {"ORDER", TRule::Clause},
                                                                      {"INTO", TRule::Into},
                                                                      {"BEFORE", TRule::Trigger},
                                                                      {"AFTER", TRule::Trigger},
                                                                      {"DISTINCT", TRule::Distinct},
                                                                      {"ALL", TRule::All},
                                                                      {"BETWEEN", TRule::Plain},
                                                                      {"OUTER", TRule::Plain},
                                                                      {"VALUES", TRule::Plain},
                                                                      {"BY", TRule::Plain},
                                                                      {"OR", TRule::Plain},
                                                                      {"SET", TRule::Plain},
                                                                      {"ON", TRule::Plain},
                                                                      {"AS", TRule::As},
                                                                      {"UNION", TRule::Union},
                                                                      {"LEFT", TRule::Side},
                                                                      {"FULL", TRule::Side},
                                                                      {"RIGHT", TRule::Side},
                                                                      {"INNER", TRule::Inner},
                                                                      {"JOIN", TRule::Join},
                                                                      {"CASE", TRule::Case},
                                                                      {"WHEN", TRule::Branch},
                                                                      {"THEN", TRule::Branch},
                                                                      {"ELSE", TRule::Branch},
                                                                      {"END", TRule::End},
                                                                      {"AND", TRule::And},
                                                                      {"WITH", TRule::With}};
    return rules;
}

AnsiString Upper(std::string_view text)
{
    AnsiString upper(text);
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

bool IsOneOf(const AnsiString& word, std::initializer_list<std::string_view> words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

const AnsiString ClosingDashes(26, '-');
const AnsiString OpeningDashes(47, '-');

} // namespace

const AnsiString TSQLFormater::ClosingBracketNote =
    "\n" + ClosingDashes + "\n-- CLOSING bracket missing\n" + ClosingDashes + "\n";
const AnsiString TSQLFormater::OpeningBracketNote =
    "\n" + OpeningDashes + "\n-- Last bracket has no matching OPENING bracket\n" + OpeningDashes +
    "\n";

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

std::vector<TSQLToken> TSQLFormater::TokensWithoutNotes(std::string_view text, bool mySql)
{
    std::vector<TSQLToken> tokens = TSQLTokenizer::Tokens(text, mySql);
    const auto noteAt = [&](std::size_t i) {
        if (i + 4 >= tokens.size() || tokens[i].Kind != TSQLToken::LineComment)
            return false;
        const std::string_view dashes = tokens[i].Text;
        if (dashes != ClosingDashes && dashes != OpeningDashes)
            return false;
        const std::string_view words = dashes == ClosingDashes
                                           ? "-- CLOSING bracket missing"
                                           : "-- Last bracket has no matching OPENING bracket";
        return tokens[i + 1].Kind == TSQLToken::Blank && tokens[i + 2].Text == words &&
               tokens[i + 3].Kind == TSQLToken::Blank && tokens[i + 4].Text == dashes;
    };
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (noteAt(i))
            i += 4;
        else
            tokens[kept++] = tokens[i];
    }
    tokens.resize(kept);
    return tokens;
}

void TSQLFormater::Reset()
{
    levels_.fill({});
    depth_ = 0;
    indent_ = IndentSpaces;
    pendingBreak_ = pendingBlank_ = commentOnNewLine_ = subselectPending_ = false;
    lastWord_.clear();
    keyword_.clear();
    previousKeyword_.clear();
    result_.clear();
}

AnsiString TSQLFormater::Format(const AnsiString& text)
{
    Reset();
    tokens_ = TokensWithoutNotes(text, MySQLSyntax);
    nextSignificant_.assign(tokens_.size() + 1, tokens_.size());
    for (std::size_t i = tokens_.size(); i-- > 0;) {
        const TSQLToken& token = tokens_[i];
        const bool skipped = token.Kind == TSQLToken::Blank || token.Text == "(";
        nextSignificant_[i] = skipped ? nextSignificant_[i + 1] : i;
    }
    result_.reserve(text.size() + text.size() / 4);
    for (std::size_t i = 0; i < tokens_.size(); ++i)
        TakeToken(i);
    if (depth_ > 0)
        result_ += ClosingBracketNote;
    return std::move(result_);
}

std::size_t TSQLFormater::NextSignificant(std::size_t index) const
{
    return nextSignificant_[index + 1];
}

void TSQLFormater::TakeToken(std::size_t index)
{
    const TSQLToken& token = tokens_[index];
    TTokenLayout layout;
    switch (token.Kind) {
    case TSQLToken::Blank:
        TakeBlank(index);
        return;
    case TSQLToken::LineComment:
    case TSQLToken::BlockComment:
        TakeComment(token);
        return;
    case TSQLToken::Quoted:
        Write(token.Text, {}, layout);
        break;
    case TSQLToken::Word:
    case TSQLToken::Punct: {
        const AnsiString upper = Upper(token.Text);
        const bool unmatched = upper == ")" && depth_ == 0;
        const bool unclosed = upper == ";" && depth_ > 0;
        ApplyKeywordRules(index, upper, layout);
        if (unclosed)
            depth_ = 0;
        Write(token.Text, upper, layout);
        if (unmatched)
            result_ += OpeningBracketNote;
        if (unclosed)
            result_ += ClosingBracketNote;
        break;
    }
    }
    pendingBreak_ = layout.BreakAfter;
}

// White space becomes one blank, written only when no line break follows it; a line break
// wanted after the token before moves behind the blank.
void TSQLFormater::TakeBlank(std::size_t index)
{
    if (index > 0 && tokens_[index - 1].Kind == TSQLToken::Blank)
        return;
    const std::string_view text = tokens_[index].Text;
    const bool lineBreak = std::any_of(text.begin(), text.end(), TSQLTokenizer::IsLineBreak);
    if (lineBreak && index + 1 < tokens_.size() && tokens_[index + 1].IsComment())
        commentOnNewLine_ = true;
    pendingBlank_ = true;
}

// A comment stays on the line of the code before it unless it started a line of its own,
// and the code after it starts a new line.
void TSQLFormater::TakeComment(const TSQLToken& token)
{
    TTokenLayout layout;
    pendingBreak_ = false;
    layout.BreakBefore = commentOnNewLine_;
    commentOnNewLine_ = false;
    Write(token.Text, {}, layout);
    pendingBreak_ = true;
}

void TSQLFormater::MarkKeyword(const AnsiString& upper, TTokenLayout& layout)
{
    layout.IsKeyword = true;
    previousKeyword_ = keyword_;
    keyword_ = upper;
    if (Level().StatementKeyword.empty())
        Level().StatementKeyword = upper;
}

void TSQLFormater::ApplyKeywordRules(std::size_t index, const AnsiString& upper,
                                     TTokenLayout& layout)
{
    if (upper == "(")
        OpenBracket(index, layout);
    else if (upper == ")")
        CloseBracket(layout);
    else if (upper == ",")
        Comma(index, layout);
    else if (upper == ";") {
        layout.BreakAfter = true;
        indent_ = IndentSpaces;
    } else
        ApplyKeywordRow(upper, layout);
    if (upper != "(")
        lastWord_ = upper;
}

void TSQLFormater::ApplyKeywordRow(const AnsiString& upper, TTokenLayout& layout)
{
    const auto found = Rules().find(upper);
    if (found == Rules().end())
        return;
    const TRule rule = found->second;
    if (rule == TRule::Statement || rule == TRule::Select)
        Level().StatementKeyword.clear();
    MarkKeyword(upper, layout);
    const bool previous = !previousKeyword_.empty();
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
        layout.BreakAfter = IsOneOf(previousKeyword_, {"UNION", "SELECT"});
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
        if (previous && !IsOneOf(previousKeyword_, {"INNER", "OUTER", "LEFT", "RIGHT", "FULL"}))
            layout.Dedent = layout.IndentAfter = layout.BreakBefore = true;
        break;
    case TRule::Case:
        layout.IndentAfter = layout.BreakBefore = true;
        break;
    case TRule::Branch:
        layout.BreakBefore = true;
        break;
    case TRule::End:
        layout.BreakBefore = layout.BreakAfter = layout.Dedent = true;
        break;
    case TRule::And:
        layout.BreakBefore = previous && previousKeyword_ != "BETWEEN";
        break;
    case TRule::Plain:
        break;
    }
}

void TSQLFormater::OpenBracket(std::size_t index, TTokenLayout& layout)
{
    ++depth_;
    Level() = {};
    const std::size_t next = NextSignificant(index);
    if (next < tokens_.size() && tokens_[next].Kind == TSQLToken::Word &&
        Upper(tokens_[next].Text) == "SELECT") {
        layout.BreakBefore = layout.IndentAfter = true;
        Level().CloseBreaks = true;
        subselectPending_ = true;
    }
    if (IsOneOf(lastWord_, {"WHERE", "HAVING", "AND", "OR"})) {
        layout.BreakBefore = layout.BreakAfter = layout.IndentAfter = true;
        layout.IsConditionBracket = true;
        Level().CloseBreaks = Level().ConditionBracket = Level().CommaBreaks = true;
    } else if (lastWord_ == "JOIN") {
        layout.BreakBefore = layout.IndentAfter = true;
        Level().CloseBreaks = true;
    }
    if (depth_ > 0 &&
        IsOneOf(LevelAt(depth_ - 1).StatementKeyword, {"INSERT", "CREATE", "DECLARE"})) {
        Level().CloseBreaks = Level().CommaBreaks = true;
        layout.BreakBefore = layout.BreakAfter = layout.IndentAfter = true;
    }
}

void TSQLFormater::CloseBracket(TTokenLayout& layout)
{
    layout.IsConditionBracket = Level().ConditionBracket;
    if (Level().CloseBreaks)
        layout.BreakBefore = layout.BreakAfter = layout.Dedent = true;
    if (depth_ > 0)
        --depth_;
}

void TSQLFormater::Comma(std::size_t index, TTokenLayout& layout)
{
    if (!Level().CommaBreaks || index == 0)
        return;
    if (IsWholeNumberAt(index - 1) && IsWholeNumberAt(index + 1))
        return;
    if (AfterComma)
        layout.BreakAfter = true;
    else if (BeforeComma)
        layout.BreakBefore = true;
}

bool TSQLFormater::IsWholeNumberAt(std::size_t index) const
{
    if (index >= tokens_.size() || tokens_[index].Kind != TSQLToken::Word)
        return false;
    std::string_view text = tokens_[index].Text;
    if (text.front() == '+')
        text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

void TSQLFormater::Write(std::string_view text, const AnsiString& upper, TTokenLayout& layout)
{
    const bool bracket = upper == "(" || upper == ")";
    if (upper == "SELECT" && subselectPending_) {
        if (!SubBrackets)
            layout.BreakBefore = false;
        subselectPending_ = false;
    } else if (!CondBrackets && bracket && layout.IsConditionBracket) {
        layout.BreakBefore = layout.BreakAfter = false;
        if (upper == "(") {
            layout.IndentAfter = false;
            Level().CloseBreaks = false;
        } else {
            layout.Dedent = false;
        }
    }
    if (layout.Dedent)
        indent_ -= IndentSpaces;
    if ((layout.BreakBefore || pendingBreak_) && !result_.empty())
        WriteLineBreak();
    else if (pendingBlank_)
        result_ += ' ';
    pendingBlank_ = false;
    if (layout.IsKeyword && UpperKeywords)
        result_ += upper;
    else
        result_ += text;
    if (layout.IndentAfter)
        indent_ += IndentSpaces;
}

void TSQLFormater::WriteLineBreak()
{
    result_ += '\n';
    if (indent_ > 0)
        result_.append(std::size_t(indent_), UseTab ? '\t' : ' ');
}
