#pragma once

#include <functional>
#include <memory>

#include "core/client/TClientCursor.h"
#include "core/client/TMyStatement.h"

// The rows of a statement whose result the server keeps in a cursor: each page is asked for
// when the one before is read, and the session runs other commands in between. The statement,
// and with it the server's cursor, is closed at the end of the rows, or before the session's
// next command once the cursor is destroyed.
class TMyPagedCursor : public TClientCursor
{
  public:
    // readySession ends any result still streaming on the statement's session, which must be
    // idle to be asked for the next page; false when that session is gone. closeLater hands
    // the statement's close to the session, for before its next command (from any thread).
    TMyPagedCursor(std::unique_ptr<TMyStatement> statement, std::function<bool()> readySession,
                   std::function<void(std::function<void()>)> closeLater);
    ~TMyPagedCursor() override;

    const std::vector<TColumnInfo>& Columns() const override { return columns_; }
    bool Fetch(std::vector<TCellRef>& row) override;

  private:
    void CloseStatement() noexcept;

    std::unique_ptr<TMyStatement> statement_;
    std::function<bool()> readySession_;
    std::function<void(std::function<void()>)> closeLater_;
    std::vector<TColumnInfo> columns_;
};
