/*
 * Writes INSERT statements for a list of tables into one file, while another thread may cancel.
 * ToFile marks the export as running, then runs Write either directly or inside a savepoint when a
 * transaction is open. Write opens each table's cursor and hands it to the INSERT writer. Reading
 * publishes the current cursor under the mutex so that Cancel can flag it, and Cancel also cancels
 * the client while the export runs.
 */
#include "browser/TDmlExport.h"

#include "childwin/TCursorExportRows.h"
#include "childwin/TResultsExport.h"
#include "childwin/TSavepointRun.h"
#include "core/Exception.h"
#include "core/TScopeExit.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/TVirtualGridModel.h"
#include "dialects/ISQL.h"

TDmlExport::TDmlExport(TManagedConnection& connection)
    : connection_(connection), client_(connection.GetConnection()->GetComponent()->Client())
{
}

std::int64_t TDmlExport::ToFile(const std::vector<AnsiString>& tables, const QString& path)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        running_ = true;
    }
    // The guard clears running_ on every exit, including an exception, so a later Cancel leaves
    // the client alone.
    struct TForget {
        TDmlExport& self;
        ~TForget()
        {
            const std::lock_guard<std::mutex> lock(self.mutex_);
            self.running_ = false;
        }
    } forget{*this};
    IBaseConnection& session = *connection_.GetConnection();
    if (!session.InTransaction())
        return Write(tables, path);
    std::int64_t count = 0;
    TSavepointRun(session, connection_.GetServerType()).Run([&] { count = Write(tables, path); });
    return count;
}

std::int64_t TDmlExport::Write(const std::vector<AnsiString>& tables, const QString& path)
{
    ISQL& sql = *connection_.SQL;
    std::int64_t count = 0;
    TResultsExport::ToFile(path, [&](TExportOutput& out) {
        for (const AnsiString& table : tables) {
            // Checked between tables; within a table, the cursor's Cancelled flag stops the
            // export.
            if (cancelled_)
                throw Exception("Cancelled.");
            const AnsiString name = sql.SchemaObjectName(table);
            // The catalog is read before the rows: their result holds the session.
            TExportOptions options =
                TResultsExport::InsertOptions(sql, connection_.GetServerType(), name);
            options.OverridingSystemValue = NumbersAlways(table);
            TCursorExportRows rows(client_.Open("select * from " + name));
            // The cursor is registered before it is read so that Cancel can reach it; Reading
            // applies at once a cancel that came earlier.
            Reading(&rows);
            const TScopeExit readingEnds([this] { Reading(nullptr); });
            count += TResultsExport::MakeWriter(options)->Write(rows, out);
        }
    });
    return count;
}

// A PostgreSQL table with a GENERATED ALWAYS identity column takes the exported values of that
// column only when told to override the numbers it would give.
bool TDmlExport::NumbersAlways(const AnsiString& table)
{
    if (connection_.GetServerType() != stype::PostgreSQL)
        return false;
    TVirtualGridModel columns;
    columns.SetColumnCount(7);
    connection_.SQL->FillColumns(&columns, table);
    for (int row = 0; row < columns.GetRowCount(); ++row)
        if (columns.GetCells(6, row).starts_with("generated always"))
            return true;
    return false;
}

void TDmlExport::Reading(TCursorExportRows* rows)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    rows_ = rows;
    // Covers a cancel that arrived before this cursor existed, such as between two tables.
    if (rows_ && cancelled_)
        rows_->Cancelled = true;
}

void TDmlExport::Cancel()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
    if (rows_)
        rows_->Cancelled = true;
    if (running_)
        client_.Cancel();
}
