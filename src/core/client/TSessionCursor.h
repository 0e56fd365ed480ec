#pragma once

#include <memory>

#include "core/client/TClientConnection.h"
#include "core/client/TOwnSessions.h"

// The rows of a query read on a session of its own, opened for it alone: statements on the
// connection that asked for it run in its own session and leave this result whole. The session
// ends with the rows or with the cursor; once the asking connection is gone, the rest is not
// read. A cancel of the asking connection reaches the session while it fetches.
class TSessionCursor : public TClientCursor
{
  public:
    // rows were opened on session for the connection whose own sessions are sessions;
    // lifetime expires with that connection.
    TSessionCursor(std::shared_ptr<TOwnSessions> sessions,
                   std::unique_ptr<TClientConnection> session, std::unique_ptr<TClientCursor> rows,
                   std::weak_ptr<const void> lifetime);
    ~TSessionCursor() override;
    TSessionCursor(const TSessionCursor&) = delete;
    TSessionCursor& operator=(const TSessionCursor&) = delete;

    const std::vector<TColumnInfo>& Columns() const override { return columns_; }
    bool Fetch(std::vector<TCellRef>& row) override;

  private:
    void Close();

    std::shared_ptr<TOwnSessions> sessions_;
    // Declared first, so the rows' statement is freed before its session closes.
    std::unique_ptr<TClientConnection> session_;
    std::unique_ptr<TClientCursor> rows_;
    std::weak_ptr<const void> lifetime_;
    std::vector<TColumnInfo> columns_;
};
