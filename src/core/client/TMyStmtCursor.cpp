#include "core/client/TMyStmtCursor.h"

TMyStmtCursor::TMyStmtCursor(std::unique_ptr<TMyStatement> statement, TMyCursor** slot)
    : TMyCursor(slot), statement_(std::move(statement))
{
    columns_ = statement_->Columns();
}

TMyStmtCursor::~TMyStmtCursor()
{
    Discard();
}

bool TMyStmtCursor::FetchRow(std::vector<TCellRef>& row)
{
    return statement_->Fetch(row);
}

void TMyStmtCursor::ReleaseResult() noexcept
{
    statement_.reset();
}
