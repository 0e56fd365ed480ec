#include "browser/TPreviewRun.h"

#include <QString>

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
    TErrorPosition position{error.Line, error.Column};
    if (position.Line < 1)
        query.GetErrorPos(position.Line, position.Column);
    return position;
}

} // namespace

void TPreviewRun::Run(IBaseConnection& connection, IBaseQuery& query, const AnsiString& text,
                      const TErrorAt& errorAt)
{
    if (connection.InTransaction()) {
        RunStatement(connection, query, text, false, errorAt);
        return;
    }
    connection.StartTransaction();
    RunStatement(connection, query, text, true, errorAt);
    // The commit can take long (deferred checks, work some servers leave to it): it waits as
    // the statement did, and one that fails or is stopped leaves no transaction behind.
    try {
        TStatementWait::Hold(query, [&] { connection.Commit(); });
    } catch (...) {
        connection.RollbackQuietly();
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
        if (position.Line >= 1 && errorAt)
            errorAt(position);
        if (ownTransaction)
            connection.Rollback();
        throw Exception(e.Message());
    } catch (...) {
        // A transaction of our own never outlives a failed run, whatever the failure.
        if (ownTransaction)
            connection.Rollback();
        throw;
    }
}

void TPreviewRun::RefuseEmpty(const AnsiString& text)
{
    if (QString::fromStdString(text).trimmed().isEmpty())
        throw Exception("There is no statement to run: the dialog's entries make none.");
}
