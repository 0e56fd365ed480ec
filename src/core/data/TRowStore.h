#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/client/TClientCursor.h"

// Compact storage of result rows: each row is one block inside large chunks, laid out as a
// tag byte, a NULL bitmap when the row holds a NULL, one end offset per cell and the cells'
// bytes. Each row's offsets take 1, 2 or 4 bytes, the fewest its bytes need (the tag says
// which), so a typical row of short cells spends one byte per cell on them. A row is known
// by the address of its block, which never moves, so rows can be reordered, replaced and
// referred to without copying their cells; a row list keeps a row as its place, the chunk's
// number and the offset in it, in five bytes rather than an eight-byte address. The table of
// chunks never moves either: one thread may add rows while another reads the rows it was
// handed before.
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

    // A stored row's place, below 2^40, and the row at a place.
    std::uint64_t PlaceOf(Row row) const;
    Row RowAt(std::uint64_t place) const;

    // Bytes held by the chunks.
    std::size_t MemoryUsed() const { return allocated_; }

  private:
    static constexpr int kOffsetBits = 22;
    static constexpr std::size_t kChunkSize = std::size_t(1) << kOffsetBits;
    // Places have 40 bits: the chunk's number takes what the offset leaves.
    static constexpr std::size_t kMaxChunks = std::size_t(1) << (40 - kOffsetBits);
    static constexpr std::size_t kChunksPerBlock = 1024;
    using TChunkBlock = std::array<std::unique_ptr<char[]>, kChunksPerBlock>;

    char* Allocate(std::size_t size);
    char* NewChunk(std::size_t size);
    // Where the row's offsets start, and the bytes each takes.
    const char* Offsets(Row row, int& width) const;
    // The end of the cell's bytes, counted from the start of the row's bytes.
    static std::uint32_t End(const char* offsets, int width, int column);

    int columns_ = 0;
    std::size_t nullBytes_ = 0;
    // The chunks by number, a block of numbers at a time.
    std::array<std::unique_ptr<TChunkBlock>, kMaxChunks / kChunksPerBlock> chunks_;
    std::uint32_t chunkCount_ = 0;
    std::map<const char*, std::uint32_t> chunkAt_; // start of a chunk -> its number
    const char* current_ = nullptr;                // the chunk rows are added to
    std::uint32_t currentNumber_ = 0;
    char* free_ = nullptr;
    std::size_t freeSize_ = 0;
    std::size_t allocated_ = 0;
};
