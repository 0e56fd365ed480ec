#pragma once

#include <atomic>
#include <functional>

#include "core/client/TClientCursor.h"

class TMyResultSlot;

// A result streaming from a MySQL session. While rows are pending the session can run nothing
// else, so the session's slot knows its open cursor and ends it before the next command; a
// cursor read to its end leaves the slot empty, and one destroyed before its end hands its
// result to the slot, to be released before the next command.
class TMyCursor : public TClientCursor
{
  public:
    // slot is the session's, or null for a cursor without rows.
    explicit TMyCursor(TMyResultSlot* slot);
    ~TMyCursor() override;
    TMyCursor(const TMyCursor&) = delete;
    TMyCursor& operator=(const TMyCursor&) = delete;

    const std::vector<TColumnInfo>& Columns() const override { return columns_; }
    bool Fetch(std::vector<TCellRef>& row) final;
    void WhenLeft(std::function<void(const TLeftEnd&)> told) override { told_ = std::move(told); }
    // Called by the slot of a cursor destroyed before its end: who learns how it ended.
    std::function<void(const TLeftEnd&)> TakeTold() { return std::move(told_); }

    // Called by the slot: hands over the library's result, as what releases it (reads what is
    // left, leaves the session ready and says how the statement ended); the cursor fetches no
    // more.
    std::function<TLeftEnd()> TakeResult() noexcept;

  protected:
    virtual bool FetchRow(std::vector<TCellRef>& row) = 0;
    // The library's result, moved out into what releases it.
    virtual std::function<TLeftEnd()> ReleaseOfResult() noexcept = 0;
    // Destructors of derived cursors call it while their parts are still there.
    void Abandon() noexcept;

    std::vector<TColumnInfo> columns_;

  private:
    // Cleared once the result is released or handed over; the destructor may read it on
    // another thread than the fetches.
    std::atomic<TMyResultSlot*> slot_;
    std::function<void(const TLeftEnd&)> told_;
};
