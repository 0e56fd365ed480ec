#include "core/data/TRowStore.h"

#include <cstring>

#include "core/EDatabaseError.h"

namespace
{

constexpr std::uint32_t kNullBit = 0x80000000u;
constexpr std::uint32_t kOffsetMask = 0x7FFFFFFFu;
constexpr std::size_t kChunkSize = 4u << 20;
constexpr std::size_t kAlign = alignof(std::uint32_t);

} // namespace

TRowStore::TRowStore(int columnCount) : columns_(columnCount) {}

void TRowStore::Reset(int columnCount)
{
    columns_ = columnCount;
    chunks_.clear();
    free_ = nullptr;
    freeSize_ = 0;
    allocated_ = 0;
}

char* TRowStore::Allocate(std::size_t size)
{
    size = (size + kAlign - 1) / kAlign * kAlign;
    if (size > freeSize_) {
        const std::size_t chunk = std::max(size, kChunkSize);
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(chunk));
        free_ = chunks_.back().get();
        freeSize_ = chunk;
        allocated_ += chunk;
    }
    char* block = free_;
    free_ += size;
    freeSize_ -= size;
    return block;
}

TRowStore::Row TRowStore::Add(std::span<const TCellRef> cells)
{
    const std::size_t header = std::size_t(columns_) * sizeof(std::uint32_t);
    std::size_t bytes = 0;
    for (const TCellRef& cell : cells)
        bytes += cell.IsNull ? 0 : cell.Size;
    if (bytes > kOffsetMask)
        throw EDatabaseError("A row of the result is too large to be held");

    char* block = Allocate(header + bytes);
    auto* ends = reinterpret_cast<std::uint32_t*>(block);
    char* data = block + header;
    std::uint32_t offset = 0;
    for (int i = 0; i < columns_; ++i) {
        const TCellRef& cell = cells[size_t(i)];
        if (cell.IsNull) {
            ends[i] = offset | kNullBit;
            continue;
        }
        if (cell.Size)
            std::memcpy(data + offset, cell.Data, cell.Size);
        offset += cell.Size;
        ends[i] = offset;
    }
    return block;
}

std::uint32_t TRowStore::End(Row row, int column) const
{
    return reinterpret_cast<const std::uint32_t*>(row)[column];
}

std::string_view TRowStore::Cell(Row row, int column) const
{
    const std::uint32_t start = column ? End(row, column - 1) & kOffsetMask : 0;
    const std::uint32_t end = End(row, column) & kOffsetMask;
    return {row + std::size_t(columns_) * sizeof(std::uint32_t) + start, end - start};
}

bool TRowStore::IsNull(Row row, int column) const
{
    return End(row, column) & kNullBit;
}
