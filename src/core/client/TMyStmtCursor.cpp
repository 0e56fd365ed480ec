#include "core/client/TMyStmtCursor.h"

TMyStmtCursor::TMyStmtCursor(std::unique_ptr<TMyStatement> statement, TMyResultSlot* slot)
    : TMyCursor(slot), statement_(std::move(statement))
{
    columns_ = statement_->Columns();
}

TMyStmtCursor::~TMyStmtCursor()
{
    Abandon();
}

bool TMyStmtCursor::FetchRow(std::vector<TCellRef>& row)
{
    return statement_->Fetch(row);
}

std::function<TLeftEnd()> TMyStmtCursor::ReleaseOfResult() noexcept
{
    // Closing the statement skips whatever it had not sent yet, and what it would have said.
    auto statement = std::make_shared<std::unique_ptr<TMyStatement>>(std::move(statement_));
    return [statement] {
        statement->reset();
        return TLeftEnd{};
    };
}
