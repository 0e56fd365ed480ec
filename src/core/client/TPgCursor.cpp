#include "core/client/TPgCursor.h"

#include <utility>

#include "core/client/TPgConnection.h"

namespace
{

std::vector<TColumnInfo> ColumnsOf(const PGresult* result)
{
    std::vector<TColumnInfo> columns;
    for (int i = 0; i < PQnfields(result); ++i)
        columns.push_back(PgSupport::ColumnOf(result, i));
    return columns;
}

} // namespace

TPgCursor::TPgCursor(TPgConnection& owner, PGconn* conn, PgSupport::ResultPtr first, AnsiString sql)
    : owner_(&owner), conn_(conn), sql_(std::move(sql)), result_(std::move(first)),
      columns_(ColumnsOf(result_.get()))
{
}

TPgCursor::TPgCursor(PgSupport::ResultPtr last)
    : result_(std::move(last)), columns_(ColumnsOf(result_.get()))
{
}

// Reading the rest away here could wait on the server from any thread: the connection does
// it before its next command.
TPgCursor::~TPgCursor()
{
    if (TPgConnection* owner = owner_.load())
        owner->Abandon(this);
}

bool TPgCursor::Fetch(std::vector<TCellRef>& row)
{
    if (discarded_)
        throw EDatabaseError(
            "The rest of this result was discarded because another command ran on its connection");
    ++rowIndex_;
    while (!result_ || rowIndex_ >= PQntuples(result_.get())) {
        if (!Reading())
            return false;
        ReadNextResult();
    }
    FillRow(row);
    return true;
}

void TPgCursor::Detach()
{
    if (!Reading())
        return;
    conn_ = nullptr;
    result_.reset();
    discarded_ = true;
    // Last: a destructor on another thread that finds it cleared sees the rest done.
    owner_ = nullptr;
}

void TPgCursor::ReadNextResult()
{
    result_ = PgSupport::NextResult(conn_);
    rowIndex_ = 0;
    if (!result_) {
        Finish();
        return;
    }
    if (PgSupport::IsFailure(result_.get())) {
        EDatabaseError error = owner_.load()->CommandFailed(result_.get(), sql_);
        Finish();
        throw error;
    }
    if (PQresultStatus(result_.get()) == PGRES_TUPLES_OK)
        rowsAffected_ = PgSupport::RowsAffectedOf(result_.get());
}

void TPgCursor::Finish()
{
    TPgConnection* owner = owner_.exchange(nullptr);
    conn_ = nullptr;
    owner->CursorEnded(rowsAffected_);
}

void TPgCursor::FillRow(std::vector<TCellRef>& row)
{
    const PGresult* result = result_.get();
    const int count = static_cast<int>(columns_.size());
    row.assign(count, TCellRef{});
    // Binary cells are decoded first: appending may move the buffer, so pointers come after.
    scratch_.clear();
    blobSpans_.assign(count, {0, 0});
    for (int i = 0; i < count; ++i) {
        if (columns_[i].Type != ftBlob || PQgetisnull(result, rowIndex_, i))
            continue;
        const std::size_t start = scratch_.size();
        PgSupport::AppendBytea(PQgetvalue(result, rowIndex_, i), PQgetlength(result, rowIndex_, i),
                               scratch_);
        blobSpans_[i] = {start, scratch_.size() - start};
    }
    for (int i = 0; i < count; ++i) {
        TCellRef& cell = row[i];
        cell.IsNull = PQgetisnull(result, rowIndex_, i);
        if (cell.IsNull)
            continue;
        if (columns_[i].Type == ftBlob) {
            cell.Data = scratch_.data() + blobSpans_[i].first;
            cell.Size = static_cast<std::uint32_t>(blobSpans_[i].second);
        } else {
            cell.Data = PQgetvalue(result, rowIndex_, i);
            cell.Size = static_cast<std::uint32_t>(PQgetlength(result, rowIndex_, i));
        }
    }
}
