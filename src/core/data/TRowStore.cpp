/*
 * Packs result rows into 2^22-byte chunks, each row a tag byte, an optional NULL bitmap, one end
 * offset per column and the cells' bytes. Add sizes the row, and Allocate carves it from the
 * current chunk or from a chunk of its own. NewChunk files each chunk in a fixed two-level table
 * and in an address map. PlaceOf turns a row's address into chunk number << 22 | offset, and RowAt
 * reverses it. Cell and IsNull read the layout back through Offsets and End.
 */
#include "core/data/TRowStore.h"

#include <cstring>
#include <iterator>
#include <limits>

#include "core/EDatabaseError.h"

namespace
{

// The tag byte: the offsets' width as its power of two, and whether a NULL bitmap follows.
constexpr unsigned char kWidthMask = 0x03;
constexpr unsigned char kHasNulls = 0x04;

// 255 bytes of cells or fewer take one-byte offsets, up to 65535 take two, anything larger takes
// four.
int WidthShiftFor(std::size_t bytes)
{
    if (bytes <= std::numeric_limits<std::uint8_t>::max())
        return 0;
    if (bytes <= std::numeric_limits<std::uint16_t>::max())
        return 1;
    return 2;
}

template <class T> void Put(char* at, std::size_t value)
{
    const T narrow = static_cast<T>(value);
    // Rows are packed with no alignment, so an offset may sit at any byte and is copied rather
    // than cast.
    std::memcpy(at, &narrow, sizeof narrow);
}

template <class T> std::uint32_t Get(const char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

TRowStore::TRowStore(int columnCount)
{
    Reset(columnCount);
}

void TRowStore::Reset(int columnCount)
{
    columns_ = columnCount;
    // One bit per column, rounded up: 9 columns need 2 bytes.
    nullBytes_ = (std::size_t(columnCount) + 7) / 8;
    // Frees every chunk, so every Row and place handed out before no longer refers to stored
    // bytes.
    for (std::unique_ptr<TChunkBlock>& block : chunks_)
        block.reset();
    chunkCount_ = 0;
    chunkAt_.clear();
    current_ = nullptr;
    free_ = nullptr;
    freeSize_ = 0;
    allocated_ = 0;
}

char* TRowStore::NewChunk(std::size_t size)
{
    // 2^18 chunks is all the 18 bits of a place above the offset can number.
    if (chunkCount_ >= kMaxChunks)
        throw EDatabaseError("The result is too large to be held");
    std::unique_ptr<TChunkBlock>& block = chunks_[chunkCount_ / kChunksPerBlock];
    if (!block)
        block = std::make_unique<TChunkBlock>();
    std::unique_ptr<char[]>& chunk = (*block)[chunkCount_ % kChunksPerBlock];
    chunk = std::make_unique_for_overwrite<char[]>(size);
    // chunkAt_ lets PlaceOf find the chunk of any address by the chunk's start.
    chunkAt_.emplace(chunk.get(), chunkCount_++);
    allocated_ += size;
    return chunk.get();
}

char* TRowStore::Allocate(std::size_t size)
{
    // A row larger than a chunk gets one of its own; the chunk being filled goes on.
    if (size > kChunkSize)
        return NewChunk(size);
    // The unused rest of the current chunk is abandoned when the row does not fit. An oversized
    // row sits at offset 0 of its own chunk, so its place still fits.
    if (size > freeSize_) {
        free_ = NewChunk(kChunkSize);
        current_ = free_;
        currentNumber_ = chunkCount_ - 1;
        freeSize_ = kChunkSize;
    }
    char* block = free_;
    free_ += size;
    freeSize_ -= size;
    return block;
}

TRowStore::Row TRowStore::Add(std::span<const TCellRef> cells)
{
    std::size_t bytes = 0;
    bool hasNulls = false;
    // cells must hold one entry per column, and bytes counts every entry given.
    for (const TCellRef& cell : cells) {
        bytes += cell.IsNull ? 0 : cell.Size;
        hasNulls = hasNulls || cell.IsNull;
    }
    if (bytes > std::numeric_limits<std::uint32_t>::max())
        throw EDatabaseError("A row of the result is too large to be held");

    const int shift = WidthShiftFor(bytes);
    const std::size_t width = std::size_t(1) << shift;
    const std::size_t nulls = hasNulls ? nullBytes_ : 0;
    char* block = Allocate(1 + nulls + std::size_t(columns_) * width + bytes);
    // Worked row, 3 columns "ab", NULL, "xyz": 5 bytes give shift 0, and with a 1-byte bitmap the
    // row takes 10 bytes; tag 0x04, bitmap 0x02, offsets 2, 2, 5.
    block[0] = static_cast<char>(shift | (hasNulls ? kHasNulls : 0));
    char* bitmap = block + 1;
    std::memset(bitmap, 0, nulls);
    char* offsets = bitmap + nulls;
    char* data = offsets + std::size_t(columns_) * width;
    std::size_t offset = 0;
    for (int i = 0; i < columns_; ++i) {
        const TCellRef& cell = cells[size_t(i)];
        if (cell.IsNull)
            bitmap[i / 8] = static_cast<char>(bitmap[i / 8] | (1 << (i % 8)));
        else if (cell.Size) {
            std::memcpy(data + offset, cell.Data, cell.Size);
            offset += cell.Size;
        }
        // A NULL or empty cell still gets an offset, repeating the previous end, so Cell finds
        // every cell's start at the end before it.
        char* at = offsets + std::size_t(i) * width;
        if (shift == 0)
            Put<std::uint8_t>(at, offset);
        else if (shift == 1)
            Put<std::uint16_t>(at, offset);
        else
            Put<std::uint32_t>(at, offset);
    }
    return block;
}

std::uint64_t TRowStore::PlaceOf(Row row) const
{
    // Rows are mostly placed as they are added, in the chunk being filled.
    if (current_ && row >= current_ && row < current_ + kChunkSize)
        return (std::uint64_t(currentNumber_) << kOffsetBits) | std::uint64_t(row - current_);
    // The last chunk starting at or below the address; a row 100 bytes into chunk 3 gives 3 << 22
    // | 100 = 12583012.
    const auto chunk = std::prev(chunkAt_.upper_bound(row));
    return (std::uint64_t(chunk->second) << kOffsetBits) | std::uint64_t(row - chunk->first);
}

TRowStore::Row TRowStore::RowAt(std::uint64_t place) const
{
    const std::size_t number = place >> kOffsetBits;
    // Two-level lookup: chunk 1500 is slot 476 of table block 1.
    return (*chunks_[number / kChunksPerBlock])[number % kChunksPerBlock].get() +
           (place & (kChunkSize - 1));
}

const char* TRowStore::Offsets(Row row, int& width) const
{
    const auto tag = static_cast<unsigned char>(row[0]);
    width = 1 << (tag & kWidthMask);
    // A row without NULLs has no bitmap, so its offsets follow the tag directly.
    return row + 1 + (tag & kHasNulls ? nullBytes_ : 0);
}

std::uint32_t TRowStore::End(const char* offsets, int width, int column)
{
    const char* at = offsets + std::size_t(column) * std::size_t(width);
    if (width == 1)
        return Get<std::uint8_t>(at);
    if (width == 2)
        return Get<std::uint16_t>(at);
    return Get<std::uint32_t>(at);
}

std::string_view TRowStore::Cell(Row row, int column) const
{
    int width = 0;
    const char* offsets = Offsets(row, width);
    // Column 2 of the worked row spans ends 2..5, giving "xyz"; a NULL cell gives an empty view,
    // told apart only by IsNull.
    const std::uint32_t start = column ? End(offsets, width, column - 1) : 0;
    const std::uint32_t end = End(offsets, width, column);
    const char* data = offsets + std::size_t(columns_) * std::size_t(width);
    return {data + start, end - start};
}

bool TRowStore::IsNull(Row row, int column) const
{
    const auto tag = static_cast<unsigned char>(row[0]);
    // The tag is checked first because, without a bitmap, row[1] is already an offset.
    return (tag & kHasNulls) &&
           (static_cast<unsigned char>(row[1 + column / 8]) >> (column % 8) & 1);
}
