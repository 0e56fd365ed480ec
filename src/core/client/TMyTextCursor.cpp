/*
 * Reads the rows of a text-protocol result one at a time and hands each over as cells pointing
 * into the library's current row, with BIT columns turned into digit text first. When the rows run
 * out, the statement's remaining results go through MyDrainResults; when the cursor is released
 * early, the result is freed and any error that ended it is reported as stopped or failed.
 */
#include "core/client/TMyTextCursor.h"

#include <mysqld_error.h>

TMyTextCursor::TMyTextCursor(MYSQL* mysql, TMyResult result, TMyResultSlot* slot,
                             std::shared_ptr<TServerNotes> notes)
    : TMyCursor(result ? slot : nullptr), mysql_(mysql), result_(std::move(result)),
      notes_(std::move(notes))
{
    if (!result_)
        return;
    const unsigned count = mysql_num_fields(result_.get());
    const MYSQL_FIELD* fields = mysql_fetch_fields(result_.get());
    for (unsigned i = 0; i < count; ++i) {
        columns_.push_back(MyColumnInfo(fields[i]));
        isBit_.push_back(fields[i].type == MYSQL_TYPE_BIT);
    }
    bitTexts_.resize(count);
}

TMyTextCursor::~TMyTextCursor()
{
    Abandon();
}

bool TMyTextCursor::FetchRow(std::vector<TCellRef>& row)
{
    const MYSQL_ROW cells = mysql_fetch_row(result_.get());
    if (!cells) {
        if (mysql_errno(mysql_) != 0)
            throw MyError(mysql_);
        // A CALL sends more results after its rows: errors among them belong to this call.
        result_.reset();
        MyAfterRows([&] { MyDrainResults(mysql_, notes_.get()); });
        return false;
    }
    // Lengths are taken from the library because a cell may contain zero bytes, so its size cannot
    // be found by looking for a terminator.
    const unsigned long* lengths = mysql_fetch_lengths(result_.get());
    row.resize(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        TCellRef& cell = row[i];
        cell.IsNull = cells[i] == nullptr;
        cell.Data = cells[i];
        cell.Size = static_cast<std::uint32_t>(lengths[i]);
        if (!cell.IsNull && isBit_[i]) {
            MyBitText(cells[i], lengths[i], bitTexts_[i]);
            cell.Data = bitTexts_[i].data();
            cell.Size = static_cast<std::uint32_t>(bitTexts_[i].size());
        }
    }
    return true;
}

std::function<TLeftEnd()> TMyTextCursor::ReleaseOfResult() noexcept
{
    // Freeing a streaming result reads its remaining rows away, and the error that ended them
    // if one did; a CALL may still send more.
    auto result = std::make_shared<TMyResult>(std::move(result_));
    return [result, mysql = mysql_] {
        result->reset();
        TLeftEnd end;
        if (const unsigned code = mysql_errno(mysql)) {
            // ER_QUERY_INTERRUPTED counts as stopped; any other error code as failed.
            end.Kind = code == ER_QUERY_INTERRUPTED ? TLeftEnd::Stopped : TLeftEnd::Failed;
            end.Why = mysql_error(mysql);
        }
        MyDiscardResults(mysql);
        return end;
    };
}
