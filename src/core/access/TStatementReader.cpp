/*
 * Builds a TStatement from one statement's tokens, fed in order. Add passes each token to the
 * effects tracker, keeps the first six significant tokens, records parameter marks with their
 * offsets, and tracks parenthesis depth with where "as" and "returns" first appear at the outer
 * level. Take derives the leading words, the transaction command and the block flags from that
 * state. It then rebases the marks to the statement's start and resets the reader for the next
 * statement. Every token must pass through Add before Take, since all state comes from it.
 */
#include "core/access/TStatementReader.h"

#include <initializer_list>

#include "core/text/TextRoutines.h"

namespace
{

bool IsAnyOf(const AnsiString& word, std::initializer_list<const char*> words)
{
    for (const char* candidate : words)
        if (word == candidate)
            return true;
    return false;
}

// Servers without a dialect of their own are read as standard.
TStatementDialect DialectOf(ServerType server)
{
    switch (server) {
    case stype::PostgreSQL:
        return TStatementDialect::PostgreSQL;
    case stype::MySQL:
        return TStatementDialect::MySQL;
    case stype::Firebird:
        return TStatementDialect::Firebird;
    default:
        return TStatementDialect::Standard;
    }
}

using TCommand = TStatement::TCommand;

struct TWords {
    const std::vector<AnsiString>& Words;
    bool Whole;

    // A position past the end is simply false, so callers may ask beyond the last word.
    bool Is(std::size_t at, const char* word) const
    {
        return at < Words.size() && Words[at] == word;
    }
    // Nothing follows the word at `at` but, at most, one of the words that change nothing
    // ("work", and on PostgreSQL "transaction").
    bool PlainAfter(std::size_t at, bool transactionWord) const
    {
        // Example: {"commit","work"} with Whole gives true. {"commit","work","and","chain"} gives
        // false. {"commit","transaction"} is plain only when transactionWord is set.
        return Whole && (Words.size() == at + 1 ||
                         (Words.size() == at + 2 &&
                          (Is(at + 1, "work") || (transactionWord && Is(at + 1, "transaction")))));
    }
};

// COMMIT and ROLLBACK of every server, and their savepoint forms.
TCommand EndOrSavepoint(const TWords& w, bool transactionWord)
{
    if (w.Is(0, "commit"))
        return {TCommand::Commit, w.PlainAfter(0, transactionWord)};
    // "to" may stand second or third because WORK between ROLLBACK and TO is optional.
    if (w.Is(0, "rollback")) {
        // ROLLBACK [WORK] TO [SAVEPOINT] name
        if (w.Is(1, "to") || w.Is(2, "to"))
            return {TCommand::Other, false};
        return {TCommand::Rollback, w.PlainAfter(0, transactionWord)};
    }
    if (w.Is(0, "savepoint") || (w.Is(0, "release") && w.Is(1, "savepoint")))
        return {TCommand::Other, false};
    // No command here: a default TCommand has kind None.
    return {};
}

TCommand PostgreSQLCommand(const TWords& w)
{
    // Two-phase commit's steps end the transaction or act outside any.
    if (((w.Is(0, "commit") || w.Is(0, "rollback")) && w.Is(1, "prepared")) ||
        (w.Is(0, "prepare") && w.Is(1, "transaction")))
        return {TCommand::Other, false};
    if (w.Is(0, "begin"))
        return {TCommand::Start, w.PlainAfter(0, true)};
    // START TRANSACTION is plain only as exactly those two words; any mode after them makes it run
    // as typed.
    if (w.Is(0, "start") && w.Is(1, "transaction"))
        return {TCommand::Start, w.Whole && w.Words.size() == 2};
    if (w.Is(0, "end"))
        return {TCommand::Commit, w.PlainAfter(0, true)};
    if (w.Is(0, "abort"))
        return {TCommand::Rollback, w.PlainAfter(0, true)};
    // Any RELEASE, with or without SAVEPOINT, counts as a savepoint step and is caught before the
    // shared forms.
    if (w.Is(0, "release"))
        return {TCommand::Other, false};
    return EndOrSavepoint(w, true);
}

TCommand MySQLCommand(const TWords& w)
{
    // LOCK TABLE and LOCK TABLES both count, as do their UNLOCK forms; a lock is never plain.
    if ((w.Is(0, "lock") || w.Is(0, "unlock")) && (w.Is(1, "tables") || w.Is(1, "table")))
        return {w.Is(0, "lock") ? TCommand::LockTables : TCommand::UnlockTables, false};
    // BEGIN NOT ATOMIC opens a compound statement, not a transaction.
    if (w.Is(0, "begin") && !w.Is(1, "not"))
        return {TCommand::Start, w.PlainAfter(0, false)};
    if (w.Is(0, "start") && w.Is(1, "transaction"))
        return {TCommand::Start, w.Whole && w.Words.size() == 2};
    return EndOrSavepoint(w, false);
}

TCommand FirebirdCommand(const TWords& w)
{
    // Run as typed: its options, and the engine's defaults without any, are the user's.
    if (w.Is(0, "set") && w.Is(1, "transaction"))
        return {TCommand::Start, false};
    return EndOrSavepoint(w, false);
}

} // namespace

TStatementReader::TStatementReader(ServerType server) : server_(server), effects_(DialectOf(server))
{
}

// Every token, blanks and comments included, reaches effects_ first, so the tracker sees the whole
// statement.
void TStatementReader::Add(const TSQLToken& token, std::size_t offset)
{
    effects_.Add(token);
    // Only blanks leave the flag as it was. A trailing comment clears it: "select 1; -- x" does
    // not end with a semicolon.
    if (token.Kind != TSQLToken::Blank)
        endsWithSemicolon_ = token.IsSymbol(';');
    if (token.IsBlankOrComment())
        return;
    // Only the first LeadCount significant tokens are kept, with words lower-cased for plain
    // comparisons later.
    if (leads_.size() < LeadCount)
        leads_.push_back({token.Kind, token.Kind == TSQLToken::Word
                                          ? LowerCase(AnsiString(token.Text))
                                          : AnsiString(token.Text)});
    ++significant_;
    // The offset is within the whole text here; Take rebases it.
    if (token.Kind == TSQLToken::Parameter)
        marks_.push_back({AnsiString(token.ParameterName()), offset, token.Text.size()});
    // Depth counts parentheses so that only an AS or RETURNS outside them is noted.
    depth_ += token.IsSymbol('(') ? 1 : token.IsSymbol(')') ? -1 : 0;
    if (depth_ == 0 && token.IsWord("as"))
        seenAs_ = true;
    // A RETURNS before the first outer AS marks an execute block with output parameters.
    if (depth_ == 0 && !seenAs_ && token.IsWord("returns"))
        returnsBeforeAs_ = true;
}

std::vector<AnsiString> TStatementReader::LeadingWords(bool& whole) const
{
    std::vector<TLead> leads = leads_;
    // All of a short statement is here: a final ";" says nothing of it.
    if (significant_ <= LeadCount && !leads.empty() && leads.back().IsSymbol(";"))
        leads.pop_back();
    std::vector<AnsiString> words;
    whole = true;
    for (const TLead& lead : leads) {
        // Words stop at the first non-word or at four, and either stop makes whole false. Example:
        // "commit;" loses its ";" above, leaving {"commit"} with whole true. "rollback to
        // savepoint a" gives four words with whole true. "begin isolation level read committed"
        // stops at four with whole false.
        if (lead.Kind != TSQLToken::Word || words.size() == 4) {
            whole = false;
            break;
        }
        words.push_back(lead.Text);
    }
    return words;
}

TStatement::TCommand TStatementReader::CommandOf(const std::vector<AnsiString>& words,
                                                 bool whole) const
{
    const TWords w{words, whole};
    // Servers with no branch here have no transaction commands.
    switch (server_) {
    case stype::PostgreSQL:
        return PostgreSQLCommand(w);
    case stype::MySQL:
        return MySQLCommand(w);
    case stype::Firebird:
        return FirebirdCommand(w);
    default:
        return {};
    }
}

bool TStatementReader::IsProgramUnit(const std::vector<AnsiString>& words) const
{
    return BeginsProgramUnit(words, SQLSyntaxOf(server_));
}

bool TStatementReader::OpensResultSet(const AnsiString& first) const
{
    // SELECT and WITH open rows on every server; the other words depend on the server.
    if (IsAnyOf(first, {"select", "with"}))
        return true;
    switch (server_) {
    case stype::MySQL:
        return IsAnyOf(first, {"show", "mysqlshow", "explain", "describe"});
    case stype::PostgreSQL:
        return first == "explain";
    case stype::DB2:
        return first == "values";
    default:
        return false;
    }
}

bool TStatementReader::IsWrittenAsQuery() const
{
    // TABLE and VALUES count here on every server, unlike in OpensResultSet.
    const auto query = [](const TLead& lead) {
        return lead.Kind == TSQLToken::Word &&
               IsAnyOf(lead.Text, {"select", "with", "values", "table", "explain"});
    };
    if (leads_.empty())
        return false;
    if (query(leads_[0]))
        return true;
    // A COPY of a parenthesized query, as in "copy (select ...) to stdout", counts as written as a
    // query.
    return leads_.size() > 2 && leads_[0].IsWord("copy") && leads_[1].IsSymbol("(") &&
           query(leads_[2]);
}

bool TStatementReader::StartsAnonymousBlock() const
{
    if (leads_.empty())
        return false;
    // A leading "<<" arrives as two separate "<" symbols among the leads.
    if (leads_[0].IsSymbol("<"))
        return leads_.size() > 1 && leads_[1].IsSymbol("<");
    return leads_[0].IsWord("begin") || leads_[0].IsWord("declare");
}

TStatement TStatementReader::Take(AnsiString text, std::size_t start, int firstLine)
{
    // The tracker is ended before it is copied into the statement.
    effects_.End();
    TStatement statement(server_, effects_);
    bool whole = true;
    const std::vector<AnsiString> words = LeadingWords(whole);
    statement.text_ = std::move(text);
    statement.firstLine_ = firstLine;
    statement.end_ = start + statement.text_.size();
    statement.words_ = words;
    statement.command_ = CommandOf(words, whole);
    statement.programUnit_ = IsProgramUnit(words);
    statement.anonymousBlock_ = StartsAnonymousBlock();
    // A selectable block is a Firebird execute block whose RETURNS came before its outer AS.
    statement.selectableBlock_ = statement.programUnit_ && server_ == stype::Firebird &&
                                 words[0] == "execute" && returnsBeforeAs_;
    statement.opensResultSet_ = !words.empty() && OpensResultSet(words[0]);
    statement.writtenAsQuery_ = IsWrittenAsQuery();
    statement.endsWithSemicolon_ = endsWithSemicolon_;
    // A program unit gets no marks, since its colons are its own. Other statements' marks are made
    // relative to their own text by subtracting start.
    if (!statement.programUnit_)
        for (TParamMark mark : marks_) {
            mark.Start -= start;
            statement.marks_.push_back(mark);
        }
    *this = TStatementReader(server_);
    return statement;
}
