/*
 * Turns the results of one PostgreSQL statement into rows of cells. A cursor on a live connection
 * starts on the statement's first single-row result and takes each next one through
 * PgSupport::NextResult as the last is used up; the null that ends the command makes Finish clear
 * owner_ and report the rows affected through CursorEnded. A cursor over a finished result reads
 * that result only. A COPY to the client is read line by line with PQgetCopyData before the result
 * that follows it. Detach gives the wire back early, and the destructor hands an unfinished cursor
 * to the connection's Abandon.
 */
#include "core/client/TPgCursor.h"

#include <algorithm>
#include <utility>

#include "core/client/TPgConnection.h"

namespace
{

std::vector<TColumnInfo> ColumnsOf(const PGresult* result, bool latin1)
{
    // A COPY to the client has no fields of its own: one column stands for all its lines, a blob
    // for a binary COPY and a memo for a text one.
    if (PQresultStatus(result) == PGRES_COPY_OUT) {
        TColumnInfo line;
        line.Name = "COPY";
        line.Type = PQbinaryTuples(result) ? ftBlob : ftMemo;
        return {line};
    }
    std::vector<TColumnInfo> columns;
    for (int i = 0; i < PQnfields(result); ++i)
        columns.push_back(PgSupport::ColumnOf(result, i, latin1));
    return columns;
}

} // namespace

// Members start in their declaration order, which this list follows: copying_ and columns_ read
// result_, and columns_ reads latin1_, so reordering the fields in the header would read them
// unset.
TPgCursor::TPgCursor(TPgConnection& owner, PGconn* conn, PgSupport::ResultPtr first, AnsiString sql)
    : owner_(&owner), conn_(conn), sql_(std::move(sql)), result_(std::move(first)),
      copying_(PQresultStatus(result_.get()) == PGRES_COPY_OUT),
      latin1_(PgSupport::TalksLatin1(conn)), columns_(ColumnsOf(result_.get(), latin1_))
{
    // The COPY result holds no rows; with it gone, once the lines run out Fetch asks the
    // connection for the result that tells how the COPY ended.
    if (copying_)
        result_.reset();
}

TPgCursor::TPgCursor(PgSupport::ResultPtr last, bool latin1)
    : result_(std::move(last)), latin1_(latin1), columns_(ColumnsOf(result_.get(), latin1_))
{
}

// Reading the rest away here could wait on the server from any thread: the connection does
// it before its next command.
TPgCursor::~TPgCursor()
{
    if (TPgConnection* owner = owner_.load())
        owner->Abandon(this, std::move(told_));
}

bool TPgCursor::Fetch(std::vector<TCellRef>& row)
{
    if (discarded_)
        throw EDatabaseError(
            "The rest of this result was discarded because another command ran on its connection");
    if (copying_ && FetchCopyLine(row))
        return true;
    // rowIndex_ starts at -1, so the first call reads row 0. In single-row mode each result holds
    // one row: the next call finds index 1 past it and reads on, and the command's last, empty
    // result leads on to the null that ends it.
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

bool TPgCursor::FetchCopyLine(std::vector<TCellRef>& row)
{
    char* buffer = nullptr;
    const int length = PQgetCopyData(conn_, &buffer, 0);
    if (length < 0) {
        // -1 its end, -2 a failure, which the result after it tells.
        copying_ = false;
        return false;
    }
    const PgSupport::MemPtr line(buffer);
    const bool text = columns_[0].Type != ftBlob;
    // One trailing newline is cut from a text line: "a\tb\n", length 4, becomes 3 bytes.
    const std::size_t size =
        std::size_t(length) - (text && length > 0 && buffer[length - 1] == '\n' ? 1 : 0);
    scratch_ = text ? PgSupport::FromServer(latin1_, buffer, size) : std::string(buffer, size);
    row.assign(1, TCellRef{scratch_.data(), std::uint32_t(scratch_.size()), false});
    return true;
}

void TPgCursor::ReadNextResult()
{
    result_ = PgSupport::NextResult(conn_);
    rowIndex_ = 0;
    if (!result_) {
        Finish();
        return;
    }
    // The error is built before Finish clears owner_, and Finish still runs so the connection
    // knows the command is over when the error reaches the caller.
    if (PgSupport::IsFailure(result_.get())) {
        EDatabaseError error = owner_.load()->CommandFailed(result_.get(), sql_);
        Finish();
        throw error;
    }
    const ExecStatusType status = PQresultStatus(result_.get());
    // Only the command's closing result carries its count; the one-row results before it are
    // passed over.
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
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
    // Binary cells and texts made UTF-8 are decoded first: appending may move the buffer, so
    // pointers come after.
    scratch_.clear();
    scratchSpans_.assign(count, {});
    for (int i = 0; i < count; ++i) {
        if (PQgetisnull(result, rowIndex_, i))
            continue;
        const char* value = PQgetvalue(result, rowIndex_, i);
        const auto length = static_cast<std::size_t>(PQgetlength(result, rowIndex_, i));
        const std::size_t start = scratch_.size();
        if (columns_[i].Type == ftBlob)
            PgSupport::AppendBytea(value, length, scratch_);
        else if (latin1_ && std::any_of(value, value + length, [](char c) { return c & 0x80; }))
            scratch_ += PgSupport::FromServer(true, value, length);
        else
            continue;
        scratchSpans_[i] = {{start, scratch_.size() - start}};
    }
    for (int i = 0; i < count; ++i) {
        TCellRef& cell = row[i];
        cell.IsNull = PQgetisnull(result, rowIndex_, i);
        if (cell.IsNull)
            continue;
        if (const auto& span = scratchSpans_[i]) {
            cell.Data = scratch_.data() + span->first;
            cell.Size = static_cast<std::uint32_t>(span->second);
        } else {
            // These cells stay valid as long as result_ holds this result.
            cell.Data = PQgetvalue(result, rowIndex_, i);
            cell.Size = static_cast<std::uint32_t>(PQgetlength(result, rowIndex_, i));
        }
    }
}
