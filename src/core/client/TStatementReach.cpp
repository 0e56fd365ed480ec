/*
 * Reads a statement's text once and works out how far running it reaches: whether it is a plain
 * query, whether running it again answers alike, whether it changes data and whether it leaves the
 * session alone, along with the routines, names and operators it uses. The constructor calls Read,
 * which walks the tokens, gathering words, runs of operator signs and, through ReadName, routine
 * calls and names. Classify then judges the first words together with those calls and names. After
 * Classify, a backslash in the text clears the plain, answers-alike and leaves-alone verdicts.
 */
#include "core/client/TStatementReach.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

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

// A word that lets a query write, lock, or end before the text does.
bool BreaksPlainQuery(const std::vector<AnsiString>& words, std::size_t index)
{
    // Only words reach here, along with ";" and parameter names, so a "for" is judged by the word
    // that follows it: "for update", "for share" and "for no key update" lock rows.
    const AnsiString& word = words[index];
    if (IsAnyOf(word, {"insert", "update", "delete", "merge", "into", "lock"}))
        return true;
    const bool last = index + 1 == words.size();
    // A ";" breaks a query only when something follows it: "select 1;" stays plain, while "select
    // 1; delete from t" does not.
    if (word == ";")
        return !last;
    return word == "for" && !last && IsAnyOf(words[index + 1], {"update", "share", "no", "key"});
}

bool ChangesDataWord(const AnsiString& word)
{
    return IsAnyOf(word, {"insert", "update", "delete", "merge"});
}

bool IsOperatorSign(char c)
{
    return AnsiString("+-*/<>=~!@#%^&|`?").find(c) != AnsiString::npos;
}

// A word that may name something: not a number nor a parameter's "$1".
bool IsLetterStart(char c)
{
    // Applied to a word's first character: a word that starts with a digit or "$" is never
    // recorded as a name.
    return !(c >= '0' && c <= '9') && c != '$';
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
    // A bracketed name closes with "]", and any other quote closes with itself. For example,
    // "a""b" loops over a, the doubled quote and b, and gives a"b.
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

TStatementReach::TStatementReach(std::string_view text, TSQLSyntax syntax) : syntax_(syntax)
{
    // Read comes first, so the backslash check below overrides whatever Classify decided.
    Read(text);
    // A backslash may escape a quote on one server and not on another: such a text is read as
    // one that reaches everything.
    if (text.find('\\') != std::string_view::npos)
        plain_ = answersAlike_ = leavesAlone_ = false;
}

void TStatementReach::Read(std::string_view text)
{
    const std::vector<TSQLToken> tokens = TSQLTokenizer::Significant(text, syntax_);
    std::vector<AnsiString> words;
    // A run of operator signs written together, and where it ends in the text.
    AnsiString run;
    const char* runEnd = nullptr;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const TSQLToken& token = tokens[i];
        const bool sign = token.Kind == TSQLToken::Symbol && token.Text.size() == 1 &&
                          IsOperatorSign(token.Text[0]);
        // A run ends at a token that is not a sign, or at a sign that does not begin where the run
        // ended in the text. So "<=" gives one run, while "< =" gives "<" and "=".
        if (!run.empty() && (!sign || token.Text.data() != runEnd))
            AddOperator(std::exchange(run, {}));
        if (sign) {
            run += token.Text[0];
            runEnd = token.Text.data() + 1;
        }
        // Parameters count as words, so a parameter after ";" keeps that ";" from being the last
        // word.
        if (token.Kind == TSQLToken::Parameter)
            words.push_back(LowerCase(AnsiString(token.ParameterName())));
        else if (token.IsSymbol(';'))
            words.emplace_back(";");
        else if (token.IsSymbol('@') || token.Text == ":=")
            variables_ = true;
        else if (IsNameToken(token))
            ReadName(tokens, i, words);
    }
    // A run that reaches the end of the text has not been flushed by the loop yet.
    if (!run.empty())
        AddOperator(run);
    // Sorting and removing repeats leaves each operator listed once, however often it was written.
    std::sort(operators_.begin(), operators_.end());
    operators_.erase(std::unique(operators_.begin(), operators_.end()), operators_.end());
    Classify(words);
}

void TStatementReach::AddOperator(const AnsiString& run)
{
    // A run is kept whole and also as each of its signs: "<=" adds "<=", "<" and "=".
    operators_.push_back(run);
    for (const char sign : run)
        operators_.emplace_back(1, sign);
}

AnsiString TStatementReach::NameOf(const TSQLToken& token) const
{
    if (token.Kind == TSQLToken::QuotedName)
        return Unquoted(token.Text);
    // MySQL keeps an unquoted name's case; other syntaxes lower it.
    return syntax_ == TSQLSyntax::MySQL ? AnsiString(token.Text)
                                        : LowerCase(AnsiString(token.Text));
}

// A word or quoted name at index: a routine called, a name read, or a word of the statement.
void TStatementReach::ReadName(const std::vector<TSQLToken>& tokens, std::size_t index,
                               std::vector<AnsiString>& words)
{
    const TSQLToken& token = tokens[index];
    const auto symbolAt = [&](std::size_t at, char c) {
        return at < tokens.size() && tokens[at].IsSymbol(c);
    };
    const bool word = token.Kind == TSQLToken::Word;
    const AnsiString lower = LowerCase(AnsiString(token.Text));
    // Only unquoted words join the statement's words, so a quoted name never counts as a keyword.
    if (word)
        words.push_back(lower);
    const bool qualified = index >= 2 && symbolAt(index - 1, '.') && IsNameToken(tokens[index - 2]);
    // "as s(a, b)" names a result's columns.
    const bool alias = index > 0 && tokens[index - 1].IsWord("as");
    // A name followed by "(" is a call, unless it comes just after "as". A call is known only when
    // it is unquoted and unqualified, or qualified by PostgreSQL's pg_catalog. It has arguments
    // unless ")" follows at once.
    if (symbolAt(index + 1, '(')) {
        if (!alias) {
            TRoutine call;
            call.Name = word ? lower : NameOf(token);
            call.Known = word && (!qualified || (syntax_ == TSQLSyntax::PostgreSQL &&
                                                 tokens[index - 2].IsWord("pg_catalog")));
            call.Arguments = !symbolAt(index + 2, ')');
            calls_.push_back(call);
            routines_.push_back(call.Name);
        }
    } else if (!symbolAt(index + 1, '.') && !(word && !IsLetterStart(token.Text[0]))) {
        const TName name{qualified ? NameOf(tokens[index - 2]) : AnsiString(), NameOf(token)};
        if (std::find(names_.begin(), names_.end(), name) == names_.end())
            names_.push_back(name);
    }
    // "(insert" opens a part of a query that changes data; so does ") insert" after the parts
    // of a with-statement.
    if (word && ChangesDataWord(lower) && index > 0 &&
        (tokens[index - 1].IsSymbol('(') || tokens[index - 1].IsSymbol(')')))
        changesData_ = true;
}

void TStatementReach::Classify(const std::vector<AnsiString>& words)
{
    // A text with no words keeps every default, so it counts as neither plain nor leaving the
    // session alone.
    if (words.empty())
        return;
    const AnsiString& first = words.front();
    const AnsiString second = words.size() > 1 ? words[1] : AnsiString();
    const auto contains = [&](const char* word) {
        return std::find(words.begin(), words.end(), word) != words.end();
    };
    temporary_ = contains("temporary") || contains("temp");
    // NEXT VALUE FOR and PREVIOUS VALUE FOR read a sequence, whose value differs from one run to
    // the next.
    for (std::size_t i = 0; i + 2 < words.size(); ++i)
        if (IsAnyOf(words[i], {"next", "previous"}) && words[i + 1] == "value" &&
            words[i + 2] == "for")
            sequenceRead_ = true;
    const bool mysql = syntax_ == TSQLSyntax::MySQL;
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
    else if (IsAnyOf(first, {"insert", "update", "delete", "merge", "copy", "truncate", "load"}) ||
             (mysql && first == "replace"))
        kind_ = TKind::Change;

    // Only a query keeps the data change that ReadName found in a bracketed insert, update, delete
    // or merge.
    if (kind_ == TKind::Change)
        changesData_ = true;
    else if (kind_ != TKind::Query)
        changesData_ = false;
    if (kind_ == TKind::Query) {
        plain_ = true;
        // The first word is skipped, since it is what makes the statement a query.
        for (std::size_t index = 1; index < words.size(); ++index)
            if (BreaksPlainQuery(words, index))
                plain_ = false;
    }
    if (mysql) {
        // These MySQL reads answer with what the session's previous statement left: its found
        // rows, its row count, its warnings and its errors.
        readsLast_ = std::any_of(calls_.begin(), calls_.end(),
                                 [](const TRoutine& call) {
                                     return IsAnyOf(call.Name, {"found_rows", "row_count"});
                                 }) ||
                     contains("warning_count") || contains("error_count") ||
                     (first == "show" && IsAnyOf(second, {"warnings", "errors", "count"})) ||
                     (first == "get" && second == "diagnostics");
    }
    // A query answers alike only when it is plain and reads no variable, sequence or previous
    // result. Each of its routines must also be known to answer alike, and it must read no session
    // table.
    answersAlike_ = plain_ && !variables_ && !sequenceRead_ && !readsLast_ &&
                    !contains("sql_calc_found_rows") && RoutinesAnswerAlike() &&
                    !ReadsSessionTables();
    switch (kind_) {
    case TKind::Query:
        // An INTO, a variable or a sequence read changes the session even in a query that changes
        // no data.
        leavesAlone_ = !changesData_ && !contains("into") && !variables_ && !sequenceRead_ &&
                       RoutinesLeaveSessionAlone();
        break;
    case TKind::Show:
    case TKind::Transaction:
    case TKind::Use:
        leavesAlone_ = true;
        break;
    case TKind::Definition:
        // Its brackets name the object's parts ("create table t (...)"); what it runs is a
        // query after "as", and the defaults and checks it computes for rows already there.
        leavesAlone_ = !temporary_ &&
                       (RunsQuery(words) ? RoutinesLeaveSessionAlone() : !CallsSessionChanger());
        break;
    default:
        leavesAlone_ = false;
        break;
    }
}

bool TStatementReach::RunsQuery(const std::vector<AnsiString>& words) const
{
    // "create table t as select ..." and "... as execute ..." make a definition run a query, so
    // its routines are judged as a query's would be.
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == "as" && (BeginsQuery(words[i + 1], syntax_) || words[i + 1] == "execute"))
            return true;
    return false;
}

// MySQL's information_schema, performance_schema and sys hold tables of each session's own (its
// variables, its row in the process list as the one running).
bool TStatementReach::ReadsSessionTables() const
{
    // Only names qualified by one of these schemas count; an unqualified name has an empty schema.
    return syntax_ == TSQLSyntax::MySQL &&
           std::any_of(names_.begin(), names_.end(),
                       [](const TName& name) { return IsSessionSchema(name.Schema); });
}

bool TStatementReach::IsSessionSchema(const AnsiString& schema)
{
    // The schema is lowered first because MySQL names keep their case.
    const AnsiString lower = LowerCase(schema);
    return lower == "information_schema" || lower == "performance_schema" || lower == "sys";
}

bool TStatementReach::CallsSessionChanger() const
{
    return std::any_of(calls_.begin(), calls_.end(), [this](const TRoutine& call) {
        return TSessionRoutines::ChangesSession(call.Name, syntax_);
    });
}

bool TStatementReach::RoutinesAnswerAlike() const
{
    // With no calls this holds. An unknown call (quoted or qualified) always breaks it.
    return std::all_of(calls_.begin(), calls_.end(), [this](const TRoutine& call) {
        return call.Known && TSessionRoutines::AnswersAlike(call.Name, syntax_);
    });
}

bool TStatementReach::RoutinesLeaveSessionAlone() const
{
    return std::all_of(calls_.begin(), calls_.end(), [this](const TRoutine& call) {
        // last_insert_id(expr) sets the value the next call of it answers.
        if (syntax_ == TSQLSyntax::MySQL && call.Name == "last_insert_id" && call.Arguments)
            return false;
        // A routine TSessionRoutines does not list as leaving the session alone counts as changing
        // it.
        return call.Known && TSessionRoutines::LeavesSessionAlone(call.Name, syntax_);
    });
}
