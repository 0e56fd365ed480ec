#include "childwin/TStatementRules.h"

#include <initializer_list>

#include "core/client/TStatementEffects.h"
#include "core/text/TSQLTokenizer.h"
#include "core/text/TextRoutines.h"

namespace
{

bool StartsWithAny(const AnsiString& lower, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (lower.starts_with(word))
            return true;
    return false;
}

// The lower-cased words a statement begins with, up to a sign; whole when the statement is
// nothing but them (a final ";" aside).
struct TLeadingWords {
    std::vector<AnsiString> Words;
    bool Whole = true;

    TLeadingWords(const AnsiString& text, TSQLSyntax syntax)
    {
        // Six tokens tell all: at most four words, a fifth token that is not the final ";".
        constexpr std::size_t Enough = 6;
        std::vector<TSQLToken> tokens;
        TSQLTokenizer tokenizer(text, syntax);
        TSQLToken token;
        bool ended = false;
        while (tokens.size() < Enough && !ended) {
            ended = !tokenizer.Next(token);
            if (!ended && !token.IsBlankOrComment())
                tokens.push_back(token);
        }
        if (ended && !tokens.empty() && tokens.back().IsSymbol(';'))
            tokens.pop_back();
        for (const TSQLToken& token : tokens) {
            if (token.Kind != TSQLToken::Word || Words.size() == 4) {
                Whole = false;
                return;
            }
            Words.push_back(LowerCase(AnsiString(token.Text)));
        }
    }
    bool Is(std::size_t at, const char* word) const
    {
        return at < Words.size() && Words[at] == word;
    }
    // Nothing follows the word at `at` but, at most, one of the words that change nothing
    // ("work", and on PostgreSQL "transaction").
    bool PlainAfter(std::size_t at, bool transactionWord) const
    {
        return Whole && (Words.size() == at + 1 ||
                         (Words.size() == at + 2 &&
                          (Is(at + 1, "work") || (transactionWord && Is(at + 1, "transaction")))));
    }
};

using TCommand = TStatementRules::TTransactionCommand;

// COMMIT and ROLLBACK of every server, and their savepoint forms.
TCommand EndOrSavepoint(const TLeadingWords& w, bool transactionWord)
{
    if (w.Is(0, "commit"))
        return {TCommand::Commit, w.PlainAfter(0, transactionWord)};
    if (w.Is(0, "rollback")) {
        // ROLLBACK [WORK] TO [SAVEPOINT] name
        if (w.Is(1, "to") || w.Is(2, "to"))
            return {TCommand::Other, false};
        return {TCommand::Rollback, w.PlainAfter(0, transactionWord)};
    }
    if (w.Is(0, "savepoint") || (w.Is(0, "release") && w.Is(1, "savepoint")))
        return {TCommand::Other, false};
    return {};
}

TCommand PostgreSQLCommand(const TLeadingWords& w)
{
    // Two-phase commit's steps end the transaction or act outside any.
    if (((w.Is(0, "commit") || w.Is(0, "rollback")) && w.Is(1, "prepared")) ||
        (w.Is(0, "prepare") && w.Is(1, "transaction")))
        return {TCommand::Other, false};
    if (w.Is(0, "begin"))
        return {TCommand::Start, w.PlainAfter(0, true)};
    if (w.Is(0, "start") && w.Is(1, "transaction"))
        return {TCommand::Start, w.Whole && w.Words.size() == 2};
    if (w.Is(0, "end"))
        return {TCommand::Commit, w.PlainAfter(0, true)};
    if (w.Is(0, "abort"))
        return {TCommand::Rollback, w.PlainAfter(0, true)};
    if (w.Is(0, "release"))
        return {TCommand::Other, false};
    return EndOrSavepoint(w, true);
}

TCommand MySQLCommand(const TLeadingWords& w)
{
    if ((w.Is(0, "lock") || w.Is(0, "unlock")) && (w.Is(1, "tables") || w.Is(1, "table")))
        return {w.Is(0, "lock") ? TCommand::LockTables : TCommand::UnlockTables, false};
    // BEGIN NOT ATOMIC opens a compound statement, not a transaction.
    if (w.Is(0, "begin") && !w.Is(1, "not"))
        return {TCommand::Start, w.PlainAfter(0, false)};
    if (w.Is(0, "start") && w.Is(1, "transaction"))
        return {TCommand::Start, w.Whole && w.Words.size() == 2};
    return EndOrSavepoint(w, false);
}

TCommand FirebirdCommand(const TLeadingWords& w)
{
    // Run as typed: its options, and the engine's defaults without any, are the user's.
    if (w.Is(0, "set") && w.Is(1, "transaction"))
        return {TCommand::Start, false};
    return EndOrSavepoint(w, false);
}

} // namespace

TStatementRules::TTransactionCommand TStatementRules::TransactionCommand(const AnsiString& text,
                                                                         ServerType server)
{
    switch (server) {
    case stype::PostgreSQL:
        return PostgreSQLCommand(TLeadingWords(text, TSQLSyntax::PostgreSQL));
    case stype::MySQL:
        return MySQLCommand(TLeadingWords(text, TSQLSyntax::MySQL));
    case stype::Firebird:
        return FirebirdCommand(TLeadingWords(text, TSQLSyntax::Firebird));
    default:
        return {};
    }
}

bool TStatementRules::ChangesData(const AnsiString& text, ServerType server)
{
    return TStatementEffects(text, SQLSyntaxOf(server)).ChangesData();
}

bool TStatementRules::TakesParameters(const AnsiString& text, ServerType server)
{
    const TSQLSyntax syntax = SQLSyntaxOf(server);
    const TLeadingWords w(text, syntax);
    switch (TStatementEffects(text, syntax).Kind()) {
    case TStatementEffects::TKind::Query:
        return true;
    case TStatementEffects::TKind::Change:
        return !(w.Is(0, "copy") || w.Is(0, "truncate") || w.Is(0, "load"));
    default:
        // A plan is of the statement with its parameters; a procedure's output parameters are
        // bound ones.
        return w.Is(0, "explain") || w.Is(0, "call");
    }
}

AnsiString TStatementRules::SessionNote(bool tableLocksHeld, bool autocommit)
{
    return AnsiString(tableLocksHeld ? TableLocksNote : "") + (autocommit ? "" : AutocommitOffNote);
}

bool TStatementRules::OpensResultSet(const AnsiString& lower, ServerType server)
{
    if (StartsWithAny(lower, {"select", "with"}))
        return true;
    switch (server) {
    case stype::MySQL:
        return StartsWithAny(lower, {"show", "mysqlshow", "explain", "describe"});
    case stype::PostgreSQL:
        return StartsWithAny(lower, {"explain"});
    case stype::DB2:
        return StartsWithAny(lower, {"values"});
    default:
        return false;
    }
}

bool TStatementRules::AsksBeforeRun(const AnsiString& lower)
{
    return StartsWithAny(lower, {"create", "drop", "alter"});
}

bool TStatementRules::CommitsAtOnce(const AnsiString& lower)
{
    return StartsWithAny(lower, {"create", "drop", "alter", "backup", "restore", "call"});
}

AnsiString TStatementRules::AcceptQueryQuestion(const AnsiString& text)
{
    AnsiString shown = TrimLineBreaks(CollapseSpaces(text));
    if (shown.size() > 254)
        shown = shown.substr(0, 251) + " ...";
    return "Do you accept the given query\n\n\"" + shown + "\"?";
}

AnsiString TStatementRules::RowsQuestion(int rows)
{
    return std::to_string(rows) + " row" + (rows > 1 ? "s" : "") +
           " will be affected.\nDo you accept?";
}

AnsiString TStatementRules::MultiQuestion(int count)
{
    return std::to_string(count) + " queries will be proceeded.\nDo you accept?";
}

AnsiString TStatementRules::RowsAffectedStatus(int rows)
{
    return std::to_string(rows) + " row(s) were affected.";
}

AnsiString TStatementRules::WithServerNotes(const AnsiString& status,
                                            const std::vector<AnsiString>& notes)
{
    AnsiString lines = status;
    for (const AnsiString& note : notes)
        lines += (lines.empty() ? "" : "\n") + note;
    return lines;
}

AnsiString TStatementRules::ElapsedText(std::int64_t milliseconds)
{
    AnsiString fraction = std::to_string(milliseconds % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    return "Time: " + std::to_string(milliseconds / 1000) + "." + fraction + " sec";
}

TStatementRules::TSavepointSQL TStatementRules::SavepointSQL(ServerType server)
{
    const AnsiString n = "quendralith_run";
    switch (server) {
    case stype::MSSQL:
        return {"SAVE TRANSACTION " + n, "ROLLBACK TRANSACTION " + n, ""};
    case stype::Oracle:
        return {"SAVEPOINT " + n, "ROLLBACK TO SAVEPOINT " + n, ""};
    case stype::DB2:
        return {"SAVEPOINT " + n + " ON ROLLBACK RETAIN CURSORS", "ROLLBACK TO SAVEPOINT " + n,
                "RELEASE SAVEPOINT " + n};
    default:
        return {"SAVEPOINT " + n, "ROLLBACK TO SAVEPOINT " + n, "RELEASE SAVEPOINT " + n};
    }
}
