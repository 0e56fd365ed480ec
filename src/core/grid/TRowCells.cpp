/*
 * Packs a row's cell texts into one block: a header of 32-bit numbers, then every character back
 * to back. Texts are read as views into the block, and the block is rebuilt whole whenever a text
 * changes length.
 */
#include "core/grid/TRowCells.h"

#include <algorithm>
#include <cstring>

TRowCells::TLength TRowCells::Number(int entry) const
{
    TLength number;
    std::memcpy(&number, m_block.get() + sizeof(TLength) * entry, sizeof number);
    return number;
}

std::string_view TRowCells::At(int column) const
{
    if (column < 0 || column >= Count())
        return {};
    // Example: count 3 and ends [3, 3, 8] give column 1 an empty span and column 2 characters 3 to
    // 8 after the header.
    return {m_block.get() + HeaderSize() + Begin(column), End(column) - Begin(column)};
}

void TRowCells::Set(int column, std::string_view text)
{
    if (column < 0)
        return;
    if (column < Count() && At(column).size() == text.size()) {
        // The same length keeps the block's layout.
        if (!text.empty())
            std::memcpy(m_block.get() + HeaderSize() + Begin(column), text.data(), text.size());
        return;
    }
    const int count = std::max(Count(), column + 1);
    // At(column) is empty past Count(), so writing column 5 of a 3-column row adds only the new
    // text's length.
    const std::size_t chars =
        (Count() > 0 ? End(Count() - 1) : 0) - At(column).size() + text.size();
    const std::size_t header = sizeof(TLength) * (count + 1);
    auto block = std::make_unique_for_overwrite<char[]>(header + chars);
    const auto put = [&](int entry, TLength number) {
        std::memcpy(block.get() + sizeof(TLength) * entry, &number, sizeof number);
    };
    put(0, TLength(count));
    TLength end = 0;
    // Columns between the old count and the new one read empty from At, so they get zero-length
    // spans.
    for (int i = 0; i < count; ++i) {
        const std::string_view cell = i == column ? text : At(i);
        if (!cell.empty())
            std::memcpy(block.get() + header + end, cell.data(), cell.size());
        end += TLength(cell.size());
        put(i + 1, end);
    }
    m_block = std::move(block);
}
