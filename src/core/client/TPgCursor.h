#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/client/TPgSupport.h"

class TPgConnection;

// The rows of one PostgreSQL statement, read in single-row mode: the connection holds one
// row at a time, and the cells point into that row's result (binary cells, and texts of a
// SQL_ASCII database made UTF-8, into the cursor's scratch buffer). A COPY to the client gives
// the lines it sends as rows of one column, "COPY", as the server wrote them (its end of line
// aside; the bytes of a binary COPY as they came).
class TPgCursor : public TClientCursor
{
  public:
    // A cursor still reading from owner's connection; first is the statement's first row.
    TPgCursor(TPgConnection& owner, PGconn* conn, PgSupport::ResultPtr first, AnsiString sql);
    // A cursor whose statement has ended already; last is its final result, its texts Latin-1
    // when latin1.
    TPgCursor(PgSupport::ResultPtr last, bool latin1);
    ~TPgCursor() override;

    const std::vector<TColumnInfo>& Columns() const override { return columns_; }
    bool Fetch(std::vector<TCellRef>& row) override;
    void WhenLeft(std::function<void(const TLeftEnd&)> told) override { told_ = std::move(told); }

    // The connection needs the wire for another command or is closing, and reads the rest
    // away itself or forgets it: the cursor fetches no more.
    void Detach();

  private:
    bool Reading() const { return owner_ != nullptr; }
    // The next line of a COPY to the client as the row; false at its end.
    bool FetchCopyLine(std::vector<TCellRef>& row);
    void ReadNextResult();
    void Finish();
    void FillRow(std::vector<TCellRef>& row);

    // Cleared when the result ends or the connection takes the wire back; read by the
    // destructor, which may run on another thread.
    std::atomic<TPgConnection*> owner_ = nullptr;
    PGconn* conn_ = nullptr;
    AnsiString sql_;
    PgSupport::ResultPtr result_;
    int rowIndex_ = -1;
    std::int64_t rowsAffected_ = 0;
    bool discarded_ = false;
    std::function<void(const TLeftEnd&)> told_;
    bool copying_ = false;
    bool latin1_;
    std::vector<TColumnInfo> columns_;
    std::string scratch_;
    // Offset and size in scratch_ of the cells decoded there.
    std::vector<std::optional<std::pair<std::size_t, std::size_t>>> scratchSpans_;
};
