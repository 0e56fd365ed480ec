#pragma once

#include <functional>
#include <vector>

#include "core/client/TClientCursor.h"
#include "core/client/TOdbcHandle.h"

// A result streaming from an ODBC statement. When every column has a small bounded size,
// rows come in blocks into column-wise bound buffers and cells point into them; otherwise
// each row is read cell by cell, in pieces, into the cursor's scratch buffer.
class TOdbcCursor : public TClientCursor
{
  public:
    // Takes over a statement whose result is ready (or none, for a statement without
    // rows). rereadsBlockCells: the driver can read a cell of a fetched block again, which
    // block fetching needs for a value longer than the driver announced. onClose runs
    // before the statement is freed.
    TOdbcCursor(TOdbcHandle statement, bool rereadsBlockCells, std::function<void()> onClose);
    ~TOdbcCursor() override;

    const std::vector<TColumnInfo>& Columns() const override { return columns_; }
    bool Fetch(std::vector<TCellRef>& row) override;

    // Frees the statement now, for a later command on the connection; Fetch then fails.
    void Discard();

    static TFieldType FieldType(SQLSMALLINT sqlType);
    static TFieldKind FieldKind(SQLSMALLINT sqlType);
    // Appends a value as the driver wrote it in its canonical text form (fractions of
    // seconds to at most six digits without trailing zeros, "0.5" for ".5").
    static void AppendCanonical(TFieldType type, const char* data, std::size_t size,
                                AnsiString& out);

  private:
    struct TBlockColumn {
        std::vector<char> Data;
        std::vector<SQLLEN> Indicators;
        SQLLEN Width = 0;
    };

    void DescribeColumns(std::vector<SQLULEN>& sizes);
    void SetUpBlocks(const std::vector<SQLULEN>& sizes);
    bool NextRowOfBlock(std::vector<TCellRef>& row);
    bool NextRowByCells(std::vector<TCellRef>& row);
    bool FetchNext();
    // Reads the whole cell of the current row into raw_; false for NULL.
    bool ReadCell(SQLUSMALLINT column);
    void AddScratchCell(std::size_t column, const char* data, std::size_t size);
    void PointScratchCells(std::vector<TCellRef>& row);

    TOdbcHandle statement_;
    std::function<void()> onClose_;
    std::vector<TColumnInfo> columns_;
    std::vector<SQLSMALLINT> cTypes_;
    std::vector<TBlockColumn> blocks_; // empty when reading cell by cell
    std::vector<SQLUSMALLINT> rowStatus_;
    SQLULEN fetched_ = 0;
    SQLULEN position_ = 0;
    bool rereadsBlockCells_ = false;
    bool finished_ = false;
    AnsiString scratch_;
    AnsiString raw_;
    std::vector<char> piece_;
    std::vector<std::size_t> scratchOffsets_;
};
