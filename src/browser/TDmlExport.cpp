#include "browser/TDmlExport.h"

#include <memory>

#include "core/Exception.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "dialects/ISQL.h"
#include "editor/TDataSetExportRows.h"
#include "editor/TResultsExport.h"

TDmlExport::TDmlExport(TManagedConnection& connection) : connection_(connection) {}

std::int64_t TDmlExport::ToFile(const std::vector<AnsiString>& tables, const QString& path)
{
    ISQL& sql = *connection_.SQL;
    const std::shared_ptr<IBaseQuery> query = NewQuery(&connection_, false);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        query_ = query.get();
    }
    struct TForget {
        TDmlExport& self;
        ~TForget()
        {
            const std::lock_guard<std::mutex> lock(self.mutex_);
            self.query_ = nullptr;
        }
    } forget{*this};
    std::int64_t count = 0;
    TResultsExport::ToFile(path, [&](TExportOutput& out) {
        for (const AnsiString& table : tables) {
            if (cancelled_)
                throw Exception("Cancelled.");
            const AnsiString name = sql.SchemaObjectName(table);
            query->Open("select * from " + name);
            TDataSetExportRows rows(*query->Dataset);
            Reading(&rows);
            try {
                const TExportOptions options =
                    TResultsExport::InsertOptions(sql, connection_.GetServerType(), name);
                count += TResultsExport::MakeWriter(options)->Write(rows, out);
            } catch (...) {
                Reading(nullptr);
                throw;
            }
            Reading(nullptr);
        }
    });
    return count;
}

void TDmlExport::Reading(TDataSetExportRows* rows)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    rows_ = rows;
    if (rows_ && cancelled_)
        rows_->Cancelled = true;
}

void TDmlExport::Cancel()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
    if (rows_)
        rows_->Cancelled = true;
    if (query_)
        query_->BreakExec();
}
