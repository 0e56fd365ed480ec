#pragma once

#include <functional>
#include <memory>

#include "core/client/TClientCursor.h"

// The rows of a statement run behind a savepoint in the open transaction: once they have been
// read to their end the savepoint is left as it is (released); a statement that fails while its
// rows stream is undone back to it, so the transaction goes on. A cursor destroyed before its
// end leaves that to the connection's next call.
class TSavepointCursor : public TClientCursor
{
  public:
    // leave(true) releases the savepoint, leave(false) undoes the statement back to it first;
    // abandoned is called by a cursor destroyed before its end, from any thread.
    TSavepointCursor(std::unique_ptr<TClientCursor> rows, std::function<void(bool)> leave,
                     std::function<void()> abandoned);
    ~TSavepointCursor() override;
    TSavepointCursor(const TSavepointCursor&) = delete;
    TSavepointCursor& operator=(const TSavepointCursor&) = delete;

    const std::vector<TColumnInfo>& Columns() const override { return rows_->Columns(); }
    bool Fetch(std::vector<TCellRef>& row) override;
    void WhenLeft(std::function<void(const TLeftEnd&)> told) override
    {
        rows_->WhenLeft(std::move(told));
    }

  private:
    std::unique_ptr<TClientCursor> rows_;
    std::function<void(bool)> leave_;
    std::function<void()> abandoned_;
    bool ended_ = false;
};
