#include "core/client/TMyPagedCursor.h"

#include "core/EDatabaseError.h"

TMyPagedCursor::TMyPagedCursor(std::unique_ptr<TMyStatement> statement,
                               std::function<bool()> readySession,
                               std::function<void(std::function<void()>)> closeLater)
    : statement_(std::move(statement)), readySession_(std::move(readySession)),
      closeLater_(std::move(closeLater)), columns_(statement_->Columns())
{
}

// Closing the statement here could wait on the server from any thread.
TMyPagedCursor::~TMyPagedCursor()
{
    if (!statement_)
        return;
    auto statement = std::make_shared<std::unique_ptr<TMyStatement>>(std::move(statement_));
    closeLater_([statement] { statement->reset(); });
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
    statement_.reset();
}
