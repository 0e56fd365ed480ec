#include "browser/TPreviewRun.h"

#include <algorithm>
#include <vector>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "childwin/TStatementRules.h"
#include "childwin/TStatementText.h"
#include "core/EDatabaseError.h"
#include "core/Exception.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/ui/TStatementWait.h"

namespace
{

// The server's own position of the error, else the one the access layer keeps.
TErrorPosition PositionOf(const EDatabaseError& error, IBaseQuery& query)
{
    // The error's own position is tried first. A Line below 1 (the default -1, or 0) means the
    // server gave none, so the query is asked to fill both fields in place.
    TErrorPosition position{error.Line, error.Column};
    if (position.Line < 1)
        query.GetErrorPos(position.Line, position.Column);
    return position;
}

// PostgreSQL's statements that refuse a transaction block, as patterns of the statement's
// first words: "*" any word, a trailing "?" a word that may be missing.
const std::vector<QStringList> NoTransactionBlock = {{"VACUUM"},
                                                     {"CREATE", "UNIQUE?", "INDEX", "CONCURRENTLY"},
                                                     {"DROP", "INDEX", "CONCURRENTLY"},
                                                     {"REINDEX", "*", "CONCURRENTLY"},
                                                     {"REINDEX", "*", "*", "CONCURRENTLY"},
                                                     {"CREATE", "DATABASE"},
                                                     {"DROP", "DATABASE"},
                                                     {"CREATE", "TABLESPACE"},
                                                     {"DROP", "TABLESPACE"},
                                                     {"ALTER", "SYSTEM"}};

// The statement's first words, upper-cased, with comments and blanks left out.
QStringList LeadingWords(const AnsiString& text)
{
    QString plain = QString::fromStdString(text);
    // Block comments are removed first, across lines and matched lazily, so a "--" inside one goes
    // with it. Line comments are removed after that. Semicolons split words just as blanks do.
    plain.remove(QRegularExpression("/\\*.*?\\*/", QRegularExpression::DotMatchesEverythingOption));
    plain.remove(QRegularExpression("--[^\\n]*"));
    // Only the first five words are kept, which is enough for every pattern: the longest has four
    // parts. For example, "create unique index concurrently ix on t (a)" gives CREATE UNIQUE INDEX
    // CONCURRENTLY IX.
    return plain.toUpper().split(QRegularExpression("[\\s;]+"), Qt::SkipEmptyParts).mid(0, 5);
}

// Tests whether the pattern is a prefix of the words. A "?" part takes a word only when it equals
// that word, "*" takes any word that is there, and past the last word the word is empty. Trace:
// {CREATE, UNIQUE?, INDEX, CONCURRENTLY} against CREATE INDEX CONCURRENTLY IX: UNIQUE? does not
// match INDEX and is skipped, INDEX and CONCURRENTLY then match, and the result is true.
bool Matches(const QStringList& pattern, const QStringList& words)
{
    qsizetype at = 0;
    for (const QString& part : pattern) {
        const QString word = at < words.size() ? words[at] : QString();
        if (part.endsWith('?')) {
            if (word == part.chopped(1))
                ++at;
            continue;
        }
        if ((part == "*" && !word.isEmpty()) || word == part)
            ++at;
        else
            return false;
    }
    // Every required part was found in order. Words after the pattern do not matter.
    return true;
}

} // namespace

bool TPreviewRun::RunsOutsideTransaction(ServerType server, const AnsiString& text)
{
    // Only PostgreSQL is checked, so on any other server every piece can share the own
    // transaction.
    if (server != stype::PostgreSQL)
        return false;
    const QStringList words = LeadingWords(text);
    for (const QStringList& pattern : NoTransactionBlock)
        if (Matches(pattern, words))
            return true;
    return false;
}

void TPreviewRun::Run(IBaseConnection& connection, ServerType server, IBaseQuery& query,
                      const AnsiString& text, const TErrorAt& errorAt)
{
    // The transaction is the run's own only when none is already open on the connection.
    RunPieces(connection, server, query, {{text, 1}}, !connection.InTransaction(), errorAt);
}

void TPreviewRun::RunPieces(IBaseConnection& connection, ServerType server, IBaseQuery& query,
                            const std::vector<TPiece>& pieces, bool ownTransaction,
                            const TErrorAt& errorAt)
{
    // If even one piece is refused inside a block, the whole run goes without an own transaction.
    // No piece is then wrapped in a transaction started here.
    ownTransaction =
        ownTransaction && std::none_of(pieces.begin(), pieces.end(), [server](const TPiece& piece) {
            return RunsOutsideTransaction(server, piece.Text);
        });
    const auto run = [&](const TPiece& piece) {
        try {
            RunStatement(connection, query, piece.Text, ownTransaction, [&](TErrorPosition at) {
                at.Line += piece.Line - 1;
                if (errorAt)
                    errorAt(at);
            });
        } catch (const EDatabaseError& error) {
            // Errors that were not cancelled pass through unchanged. For a cancel, RunStatement
            // has already rolled back an own transaction, so that note is added. A transaction the
            // user opened is still there, so its server-specific note is added instead. Only when
            // neither applies is the error rethrown as it came.
            if (!error.Cancelled)
                throw;
            if (ownTransaction)
                throw error.WithMessage(error.Message() + TStatementRules::CancelledRolledBackNote);
            if (connection.InTransaction())
                throw error.WithMessage(error.Message() +
                                        TStatementRules::CancelledInTransactionNote(server));
            throw;
        }
    };
    // Without an own transaction nothing is started or committed, and the first failing piece
    // stops the loop.
    if (!ownTransaction) {
        for (const TPiece& piece : pieces)
            run(piece);
        return;
    }
    TStatementWait::Hold(query, [&] { connection.StartTransaction(); });
    for (const TPiece& piece : pieces)
        run(piece);
    // The commit can take long (deferred checks, work some servers leave to it): it waits as
    // the statement did, and one that fails or is stopped leaves no transaction behind.
    try {
        TStatementWait::Hold(query, [&] { connection.Commit(); });
    } catch (const EDatabaseError& error) {
        // The rollback comes before the rethrow, so no transaction is left open after a failed
        // commit.
        TStatementWait::Hold(query, [&] { connection.RollbackQuietly(); });
        if (error.Cancelled)
            throw error.WithMessage(error.Message() + TStatementRules::CancelledRolledBackNote);
        throw;
    } catch (...) {
        // Failures other than database errors also roll back, but get no note added.
        TStatementWait::Hold(query, [&] { connection.RollbackQuietly(); });
        throw;
    }
}

void TPreviewRun::RunStatement(IBaseConnection& connection, IBaseQuery& query,
                               const AnsiString& text, bool ownTransaction, const TErrorAt& errorAt)
{
    try {
        TStatementWait::ExecSQL(query, text);
    } catch (const EDatabaseError& e) {
        const TErrorPosition position = PositionOf(e, query);
        // A position is only reported when the server or the query gave a line of 1 or more and a
        // callback exists.
        if (position.Line >= 1 && errorAt)
            errorAt(position);
        // The own transaction is rolled back before rethrowing. A transaction the user opened is
        // left as it is.
        if (ownTransaction)
            TStatementWait::Hold(query, [&] { connection.Rollback(); });
        throw;
    } catch (...) {
        // A transaction of our own never outlives a failed run, whatever the failure.
        if (ownTransaction)
            TStatementWait::Hold(query, [&] { connection.Rollback(); });
        throw;
    }
}

std::vector<TPreviewRun::TPiece> TPreviewRun::Pieces(const AnsiString& text, TSQLSyntax syntax)
{
    std::vector<TPiece> pieces;
    std::size_t from = 0;
    // Each statement is searched for from the end of the previous one, so a statement text that
    // repeats is matched at its own place. When the splitter's text is not found verbatim, the
    // previous piece's end is used as the start.
    for (const AnsiString& statement : TStatementText::SplitStatements(text, syntax)) {
        // The statements are the text's own pieces, in order.
        const std::size_t at = text.find(statement, from);
        const std::size_t start = at == AnsiString::npos ? from : at;
        pieces.push_back(
            {statement,
             1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(start), '\n'))});
        from = start + statement.size();
    }
    return pieces;
}

void TPreviewRun::RefuseEmpty(const AnsiString& text)
{
    // Whitespace alone, or an empty text, throws before anything is sent to the server.
    if (QString::fromStdString(text).trimmed().isEmpty())
        throw Exception("There is no statement to run: the dialog's entries make none.");
}
