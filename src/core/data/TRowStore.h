#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/client/TClientCursor.h"

// Compact storage of result rows: each row is one block inside large chunks, laid out as
// one uint32 per cell (end offset of the cell's bytes, top bit = NULL) followed by the
// cells' bytes. A row is known by the address of its block, which never moves, so rows
// can be reordered, replaced and referred to without copying their cells.
class TRowStore
{
  public:
    using Row = const char*;

    explicit TRowStore(int columnCount = 0);

    // Drops every row and sets the number of cells per row.
    void Reset(int columnCount);
    int ColumnCount() const { return columns_; }

    // Copies the cells (one per column) into the store.
    Row Add(std::span<const TCellRef> cells);

    std::string_view Cell(Row row, int column) const;
    bool IsNull(Row row, int column) const;

    // Bytes held by the chunks.
    std::size_t MemoryUsed() const { return allocated_; }

  private:
    char* Allocate(std::size_t size);
    std::uint32_t End(Row row, int column) const;

    int columns_ = 0;
    std::vector<std::unique_ptr<char[]>> chunks_;
    char* free_ = nullptr;
    std::size_t freeSize_ = 0;
    std::size_t allocated_ = 0;
};
