#pragma once

#include <memory>

#include "core/client/TClientConnection.h"
#include "core/client/TClientCursor.h"

// The rows of a query read on an ODBC session of its own, opened for it alone: statements on
// the connection that asked for it run in another session and leave its result whole. The
// session ends with the cursor; once the asking connection is gone, the rest is not read.
class TOdbcPagedCursor : public TClientCursor
{
  public:
    // rows were opened on session; lifetime expires with the asking connection.
    TOdbcPagedCursor(std::unique_ptr<TClientConnection> session,
                     std::unique_ptr<TClientCursor> rows, std::weak_ptr<const void> lifetime);

    const std::vector<TColumnInfo>& Columns() const override { return rows_->Columns(); }
    bool Fetch(std::vector<TCellRef>& row) override;

  private:
    // Declared first, so the rows' statement is freed before its session closes.
    std::unique_ptr<TClientConnection> session_;
    std::unique_ptr<TClientCursor> rows_;
    std::weak_ptr<const void> lifetime_;
};
