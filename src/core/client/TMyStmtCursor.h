#pragma once

#include <memory>

#include "core/client/TMyCursor.h"
#include "core/client/TMyStatement.h"

// The rows of a prepared statement, streaming from the server; closing the statement skips
// whatever it had not sent yet.
class TMyStmtCursor : public TMyCursor
{
  public:
    TMyStmtCursor(std::unique_ptr<TMyStatement> statement, TMyResultSlot* slot);
    ~TMyStmtCursor() override;

  protected:
    bool FetchRow(std::vector<TCellRef>& row) override;
    std::function<TLeftEnd()> ReleaseOfResult() noexcept override;

  private:
    std::unique_ptr<TMyStatement> statement_;
};
