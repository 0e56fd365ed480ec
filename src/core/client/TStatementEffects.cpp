#include "core/client/TStatementEffects.h"

#include <algorithm>
#include <initializer_list>

#include "core/client/TSessionRoutines.h"
#include "core/text/TSQLTokenizer.h"
#include "core/text/TextRoutines.h"

namespace
{

bool IsAnyOf(const AnsiString& word, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](const char* candidate) { return word == candidate; });
}

bool BeginsQuery(const AnsiString& word, TSQLSyntax syntax)
{
    return IsAnyOf(word, {"select", "with"}) ||
           (syntax == TSQLSyntax::PostgreSQL && IsAnyOf(word, {"values", "table"}));
}

bool ChangesDataWord(const AnsiString& word)
{
    return IsAnyOf(word, {"insert", "update", "delete", "merge"});
}

bool IsNameToken(const TSQLToken& token)
{
    return token.Kind == TSQLToken::Word || token.Kind == TSQLToken::QuotedName;
}

// A quoted name without its quotes, the closing quote doubled inside it taken once.
AnsiString Unquoted(std::string_view quoted)
{
    if (quoted.size() < 2)
        return AnsiString(quoted);
    const char close = quoted.front() == '[' ? ']' : quoted.front();
    AnsiString name;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        name += quoted[i];
        if (quoted[i] == close && quoted[i + 1] == close)
            ++i;
    }
    return name;
}

} // namespace

TStatementEffects::TStatementEffects(std::string_view text, TSQLSyntax syntax) : syntax_(syntax)
{
    Read(text);
    // A backslash may escape a quote on one server and not on another: such a text is read as
    // one that changes the session.
    if (text.find('\\') != std::string_view::npos)
        leavesAlone_ = false;
}

void TStatementEffects::Read(std::string_view text)
{
    const std::vector<TSQLToken> tokens = TSQLTokenizer::Significant(text, syntax_);
    std::vector<AnsiString> words;
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const TSQLToken& token = tokens[i];
        depth += token.IsSymbol('(') ? 1 : token.IsSymbol(')') ? -1 : 0;
        // A COPY's direction is its first "to" or "from" outside brackets (its query's).
        if (depth == 0 && !copyDirection_ && !words.empty() && words.front() == "copy" &&
            (token.IsWord("to") || token.IsWord("from")))
            copyDirection_ = LowerCase(AnsiString(token.Text));
        if (token.Kind == TSQLToken::Parameter)
            words.push_back(LowerCase(AnsiString(token.ParameterName())));
        else if (token.IsSymbol(';'))
            words.emplace_back(";");
        else if (IsNameToken(token))
            ReadName(tokens, i, words);
    }
    Classify(words);
}

// A word or quoted name at index: a routine called, or a word of the statement.
void TStatementEffects::ReadName(const std::vector<TSQLToken>& tokens, std::size_t index,
                                 std::vector<AnsiString>& words)
{
    const TSQLToken& token = tokens[index];
    const auto symbolAt = [&](std::size_t at, char c) {
        return at < tokens.size() && tokens[at].IsSymbol(c);
    };
    const bool word = token.Kind == TSQLToken::Word;
    const AnsiString lower = LowerCase(AnsiString(token.Text));
    if (word)
        words.push_back(lower);
    const bool qualified = index >= 2 && symbolAt(index - 1, '.') && IsNameToken(tokens[index - 2]);
    // "as s(a, b)" names a result's columns.
    const bool alias = index > 0 && tokens[index - 1].IsWord("as");
    if (symbolAt(index + 1, '(') && !alias) {
        TRoutine call;
        call.Name = word ? lower : Unquoted(token.Text);
        call.Known = word && (!qualified || (syntax_ == TSQLSyntax::PostgreSQL &&
                                             tokens[index - 2].IsWord("pg_catalog")));
        calls_.push_back(call);
    }
    // "(insert" opens a part of a query that changes data; so does ") insert" after the parts
    // of a with-statement.
    if (word && ChangesDataWord(lower) && index > 0 &&
        (tokens[index - 1].IsSymbol('(') || tokens[index - 1].IsSymbol(')')))
        changesData_ = true;
}

void TStatementEffects::Classify(const std::vector<AnsiString>& words)
{
    if (words.empty())
        return;
    const AnsiString& first = words.front();
    const AnsiString second = words.size() > 1 ? words[1] : AnsiString();
    const auto contains = [&](const char* word) {
        return std::find(words.begin(), words.end(), word) != words.end();
    };
    const bool temporary = contains("temporary") || contains("temp");
    const bool mysql = syntax_ == TSQLSyntax::MySQL;
    // Writes rows out, to the client or a file of the server's; its query may change data.
    const bool copiesOut = first == "copy" && copyDirection_ == "to";
    if (BeginsQuery(first, syntax_))
        kind_ = TKind::Query;
    else if (first == "show" || (mysql && IsAnyOf(first, {"describe", "desc"})))
        kind_ = TKind::Show;
    else if (first == "explain")
        kind_ = contains("analyze") || contains("analyse") ? TKind::Other : TKind::Show;
    else if (IsAnyOf(first, {"begin", "start", "commit", "end", "rollback", "savepoint", "release",
                             "abort"}) ||
             (first == "set" && IsAnyOf(second, {"local", "transaction", "constraints"})))
        kind_ = TKind::Transaction;
    else if (mysql && first == "use")
        kind_ = TKind::Use;
    else if (IsAnyOf(first, {"set", "reset"}))
        kind_ = TKind::Set;
    else if (IsAnyOf(first, {"create", "alter", "drop", "comment", "grant", "revoke", "rename",
                             "analyze", "vacuum", "reindex", "cluster", "checkpoint"}))
        kind_ = TKind::Definition;
    else if (copiesOut)
        kind_ = TKind::Other;
    else if (IsAnyOf(first, {"insert", "update", "delete", "merge", "copy", "truncate", "load"}) ||
             (mysql && first == "replace"))
        kind_ = TKind::Change;

    if (kind_ == TKind::Change)
        changesData_ = true;
    else if (kind_ != TKind::Query && !copiesOut)
        changesData_ = false;
    switch (kind_) {
    case TKind::Query:
        leavesAlone_ = !changesData_ && !contains("into") && RoutinesLeaveSessionAlone();
        break;
    case TKind::Show:
    case TKind::Transaction:
    case TKind::Use:
        leavesAlone_ = true;
        break;
    case TKind::Definition:
        // Its brackets name the object's parts ("create table t (...)"); what it runs is a
        // query after "as", and the defaults and checks it computes for rows already there.
        leavesAlone_ =
            !temporary && (RunsQuery(words) ? RoutinesLeaveSessionAlone() : !CallsSessionChanger());
        break;
    default:
        leavesAlone_ = false;
        break;
    }
}

bool TStatementEffects::RunsQuery(const std::vector<AnsiString>& words) const
{
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == "as" && (BeginsQuery(words[i + 1], syntax_) || words[i + 1] == "execute"))
            return true;
    return false;
}

bool TStatementEffects::CallsSessionChanger() const
{
    return std::any_of(calls_.begin(), calls_.end(), [this](const TRoutine& call) {
        return TSessionRoutines::ChangesSession(call.Name, syntax_);
    });
}

bool TStatementEffects::RoutinesLeaveSessionAlone() const
{
    return std::all_of(calls_.begin(), calls_.end(), [this](const TRoutine& call) {
        return call.Known && TSessionRoutines::LeavesSessionAlone(call.Name, syntax_);
    });
}
