#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

// The texts of one grid row by column, kept in a single block of memory: the count, where each
// text ends, then the characters. A list of 100,000 catalog objects then costs one allocation
// a row instead of a vector and a string per cell, and that much less fresh memory to fault in
// while it fills.
class TRowCells
{
  public:
    // No block until the first text is written.
    bool Empty() const { return !m_block; }
    int Count() const { return m_block ? int(Number(0)) : 0; }
    // The column's text; empty for a column never written.
    std::string_view At(int column) const;
    // Writes the column's text; the columns before it read empty until written.
    void Set(int column, std::string_view text);

  private:
    using TLength = std::uint32_t;

    // Entry 0 of the block's header is the count, entry i + 1 where column i's text ends.
    TLength Number(int entry) const;
    TLength Begin(int column) const { return column == 0 ? 0 : Number(column); }
    TLength End(int column) const { return Number(column + 1); }
    std::size_t HeaderSize() const { return sizeof(TLength) * (Count() + 1); }

    std::unique_ptr<char[]> m_block;
};
