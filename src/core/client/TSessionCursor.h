#pragma once

#include <functional>
#include <memory>

#include "core/client/TClientConnection.h"
#include "core/client/TOwnSessions.h"

// The rows of a query read on a session of its own, opened for it alone: statements on the
// connection that asked for it run in its own session and leave this result whole. The session
// ends with the cursor, and with the rows unless it is given back for the next result; once the
// asking connection is gone, the rest is not read. A cancel of the asking connection reaches the
// session while it fetches.
class TSessionCursor : public TClientCursor
{
  public:
    // Takes the session once its rows were read to their end.
    using TGiveBack = std::function<void(std::unique_ptr<TClientConnection>)>;

    // rows were opened on session for the connection whose own sessions are sessions;
    // lifetime expires with that connection.
    TSessionCursor(std::shared_ptr<TOwnSessions> sessions,
                   std::unique_ptr<TClientConnection> session, std::unique_ptr<TClientCursor> rows,
                   std::weak_ptr<const void> lifetime, TGiveBack giveBack = {});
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
    TGiveBack giveBack_;
};
