#include "core/client/TMyPagedCursor.h"

#include "core/EDatabaseError.h"

TMyPagedCursor::TMyPagedCursor(std::unique_ptr<TMyStatement> statement,
                               std::function<bool()> readySession)
    : statement_(std::move(statement)), readySession_(std::move(readySession)),
      columns_(statement_->Columns())
{
}

TMyPagedCursor::~TMyPagedCursor()
{
    CloseStatement();
}

bool TMyPagedCursor::Fetch(std::vector<TCellRef>& row)
{
    if (!statement_)
        return false;
    if (!readySession_()) {
        CloseStatement();
        throw EDatabaseError("The rest of this result is gone: its session has ended");
    }
    try {
        if (statement_->Fetch(row))
            return true;
    } catch (...) {
        CloseStatement();
        throw;
    }
    CloseStatement();
    return false;
}

// The library forgets the statements of a session it closes; closing one then sends nothing.
void TMyPagedCursor::CloseStatement() noexcept
{
    if (!statement_)
        return;
    readySession_();
    statement_.reset();
}
