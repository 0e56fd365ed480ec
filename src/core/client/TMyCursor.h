#pragma once

#include "core/client/TClientCursor.h"

// A result streaming from a MySQL session. While rows are pending the session can run
// nothing else, so the connection keeps a pointer to its open cursor (the slot) and
// discards it before the next command or before closing; a cursor that has been read to its
// end, discarded or destroyed leaves the slot empty.
class TMyCursor : public TClientCursor
{
  public:
    // slot is the connection's open-cursor pointer, or null for a cursor without rows.
    explicit TMyCursor(TMyCursor** slot);
    ~TMyCursor() override;
    TMyCursor(const TMyCursor&) = delete;
    TMyCursor& operator=(const TMyCursor&) = delete;

    const std::vector<TColumnInfo>& Columns() const override { return columns_; }
    bool Fetch(std::vector<TCellRef>& row) final;
    // Ends the result on the session (the rows left are skipped); Fetch then gives no more.
    void Discard() noexcept;

  protected:
    virtual bool FetchRow(std::vector<TCellRef>& row) = 0;
    // Frees the library's result, leaving the session ready for the next command.
    virtual void ReleaseResult() noexcept = 0;

    std::vector<TColumnInfo> columns_;

  private:
    TMyCursor** slot_;
};
