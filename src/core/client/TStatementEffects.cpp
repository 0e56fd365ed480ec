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

bool ChangesDataWord(const AnsiString& word)
{
    return IsAnyOf(word, {"insert", "update", "delete", "merge"});
}

bool IsNameToken(const TSQLToken& token)
{
    return token.Kind == TSQLToken::Word || token.Kind == TSQLToken::QuotedName;
}

// Words that stand between EXPLAIN and the statement it explains.
bool IsExplainOption(const AnsiString& word)
{
    return IsAnyOf(word, {"analyze", "analyse", "verbose", "extended", "partitions", "format",
                          "json", "traditional", "tree"});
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

TStatementEffects::TStatementEffects(std::string_view text, TSQLSyntax syntax,
                                     TStatementDialect dialect)
    : dialect_(dialect)
{
    TSQLTokenizer tokenizer(text, syntax);
    for (TSQLToken token; tokenizer.Next(token);)
        Add(token);
    End();
}

void TStatementEffects::Add(const TSQLToken& token)
{
    // A backslash may escape a quote on one server and not on another.
    if (token.Text.find('\\') != std::string_view::npos)
        backslash_ = true;
    if (token.IsBlankOrComment())
        return;
    if (token.IsSymbol('(')) {
        NoteCall();
        ++depth_;
    } else if (token.IsSymbol(')')) {
        --depth_;
    }
    if (token.Kind == TSQLToken::Word)
        AddWord(token);
    recent_ = {token, recent_[0], recent_[1]};
}

void TStatementEffects::AddWord(const TSQLToken& token)
{
    const AnsiString word = LowerCase(AnsiString(token.Text));
    const TSQLToken& before = recent_[0];
    // "(insert" opens a part of a query that changes data; so does ") insert" after the parts
    // of a with-statement.
    if (ChangesDataWord(word) && (before.IsSymbol('(') || before.IsSymbol(')')))
        changesData_ = true;
    // A COPY's direction is its first "to" or "from" outside brackets (its query's).
    if (depth_ == 0 && !copyDirection_ && first_ == "copy" && (word == "to" || word == "from"))
        copyDirection_ = word;
    if (depth_ == 0 && IsPlanWord(first_) && explained_.empty() && !IsExplainOption(word))
        explained_ = word;
    temporary_ = temporary_ || word == "temporary" || word == "temp";
    into_ = into_ || word == "into";
    analyze_ = analyze_ || word == "analyze" || word == "analyse";
    runsQuery_ = runsQuery_ || (previousWord_ == "as" && (BeginsQuery(word) || word == "execute"));
    if (first_.empty())
        first_ = word;
    else if (second_.empty())
        second_ = word;
    previousWord_ = word;
}

void TStatementEffects::NoteCall()
{
    const TSQLToken& name = recent_[0];
    // "as s(a, b)" names a result's columns.
    if (!IsNameToken(name) || recent_[1].IsWord("as"))
        return;
    const bool word = name.Kind == TSQLToken::Word;
    const bool qualified = recent_[1].IsSymbol('.') && IsNameToken(recent_[2]);
    TRoutine call;
    call.Name = word ? LowerCase(AnsiString(name.Text)) : Unquoted(name.Text);
    call.Known = word && (!qualified || (PostgreSQL() && recent_[2].IsWord("pg_catalog")));
    calls_.push_back(call);
}

bool TStatementEffects::BeginsQuery(const AnsiString& word) const
{
    return IsAnyOf(word, {"select", "with"}) ||
           (PostgreSQL() && IsAnyOf(word, {"values", "table"}));
}

void TStatementEffects::End()
{
    // The tokens' text goes with the reading.
    recent_ = {};
    if (!first_.empty())
        Classify();
    if (backslash_)
        leavesAlone_ = false;
}

TStatementEffects TStatementEffects::Planned(bool runs) const
{
    TStatementEffects plan(*this);
    plan.first_ = "explain";
    plan.copyDirection_.reset();
    plan.analyze_ = runs;
    plan.ClassifyExplain();
    if (backslash_)
        plan.leavesAlone_ = false;
    return plan;
}

bool TStatementEffects::IsPlanWord(const AnsiString& word) const
{
    return word == "explain" || (MySQL() && word == "analyze");
}

// MariaDB's ANALYZE of a table keeps its statistics; of a statement, it runs it for its plan.
bool TStatementEffects::Explains() const
{
    return IsPlanWord(first_) &&
           !IsAnyOf(explained_, {"table", "tables", "local", "no_write_to_binlog"});
}

void TStatementEffects::Classify()
{
    if (Explains()) {
        ClassifyExplain();
        return;
    }
    // Writes rows out, to the client or a file of the server's; its query may change data.
    const bool copiesOut = CopiesOut();
    if (BeginsQuery(first_))
        kind_ = TKind::Query;
    else if (first_ == "show" || (MySQL() && IsAnyOf(first_, {"describe", "desc"})))
        kind_ = TKind::Show;
    else if (IsAnyOf(first_, {"begin", "start", "commit", "end", "rollback", "savepoint", "release",
                              "abort"}) ||
             (first_ == "set" && IsAnyOf(second_, {"local", "transaction", "constraints"})))
        kind_ = TKind::Transaction;
    else if (MySQL() && first_ == "use")
        kind_ = TKind::Use;
    else if (IsAnyOf(first_, {"set", "reset"}))
        kind_ = TKind::Set;
    else if (IsAnyOf(first_, {"create", "alter", "drop", "comment", "grant", "revoke", "rename",
                              "analyze", "vacuum", "reindex", "cluster", "checkpoint"}))
        kind_ = TKind::Definition;
    else if (copiesOut)
        kind_ = TKind::Other;
    else if (IsAnyOf(first_, {"insert", "update", "delete", "merge", "copy", "truncate", "load"}) ||
             (MySQL() && first_ == "replace"))
        kind_ = TKind::Change;

    if (kind_ == TKind::Change)
        changesData_ = true;
    else if (kind_ != TKind::Query && !copiesOut)
        changesData_ = false;
    switch (kind_) {
    case TKind::Query:
        leavesAlone_ = !changesData_ && !into_ && RoutinesLeaveSessionAlone();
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
            !temporary_ && (runsQuery_ ? RoutinesLeaveSessionAlone() : !CallsSessionChanger());
        break;
    default:
        leavesAlone_ = false;
        break;
    }
}

// A plan alone changes nothing; one that runs the statement (EXPLAIN ANALYZE, MariaDB's
// ANALYZE) changes what that statement changes.
void TStatementEffects::ClassifyExplain()
{
    const bool runs = first_ == "analyze" || analyze_;
    kind_ = runs ? TKind::Other : TKind::Show;
    changesData_ = runs && (changesData_ || ChangesDataWord(explained_) || explained_ == "replace");
    leavesAlone_ = !runs;
}

bool TStatementEffects::CallsSessionChanger() const
{
    return std::any_of(calls_.begin(), calls_.end(), [this](const TRoutine& call) {
        return TSessionRoutines::ChangesSession(call.Name, dialect_);
    });
}

bool TStatementEffects::RoutinesLeaveSessionAlone() const
{
    return std::all_of(calls_.begin(), calls_.end(), [this](const TRoutine& call) {
        return call.Known && TSessionRoutines::LeavesSessionAlone(call.Name, dialect_);
    });
}
