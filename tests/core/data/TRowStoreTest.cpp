#include "core/data/TRowStore.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "core/data/TRowList.h"

namespace
{

using TCells = std::vector<std::optional<std::string>>;

std::vector<TCellRef> RefsOf(const TCells& cells)
{
    std::vector<TCellRef> refs;
    for (const std::optional<std::string>& cell : cells)
        refs.push_back(cell ? TCellRef{cell->data(), std::uint32_t(cell->size()), false}
                            : TCellRef{});
    return refs;
}

TCells Read(const TRowStore& store, TRowStore::Row row)
{
    TCells cells;
    for (int i = 0; i < store.ColumnCount(); ++i)
        cells.push_back(store.IsNull(row, i) ? std::nullopt
                                             : std::optional<std::string>(store.Cell(row, i)));
    return cells;
}

// A row of the given cells in columns columns, the first cells repeated to fill them.
TCells Filled(int columns, const TCells& first)
{
    TCells cells;
    for (int i = 0; i < columns; ++i)
        cells.push_back(first[size_t(i) % first.size()]);
    return cells;
}

} // namespace

// Every kind of row comes back cell for cell, among neighbours of other kinds: rows whose
// bytes need one-, two- and four-byte offsets, NULL apart from the empty string in any
// column (also past the eighth), binary bytes with zeros and high bytes, a row larger than
// a chunk. A row list ordered otherwise, in several chunks, finds each row again.
TEST(TRowStore, RowsOfEveryShapeReadBackAsAdded)
{
    const std::string binary("\0\xff\x80 \0x\n", 7);
    const std::vector<TCells> rows = {
        {"1", "one", std::nullopt},
        {"", std::nullopt, ""},
        {std::nullopt, std::nullopt, std::nullopt},
        {std::string(255, 'a'), "", std::nullopt},
        {std::string(250, 'b'), std::string(10, 'c'), "d"},
        {std::string(65535, 'e'), std::nullopt, ""},
        {std::string(65530, 'f'), "ghijkl", binary},
        {std::string(5u << 20, 'h'), binary, std::nullopt},
        {"", "", ""},
    };
    for (int columns : {3, 9, 17}) {
        TRowStore store(columns);
        std::vector<TCells> added;
        std::vector<TRowStore::Row> stored;
        for (const TCells& row : rows) {
            added.push_back(Filled(columns, row));
            // A NULL only in the last column, and a NULL-free neighbour, around each shape.
            TCells lastNull = Filled(columns, {"x"});
            lastNull.back() = std::nullopt;
            added.push_back(lastNull);
        }
        for (const TCells& row : added)
            stored.push_back(store.Add(RefsOf(row)));
        for (size_t i = 0; i < added.size(); ++i)
            EXPECT_EQ(Read(store, stored[i]), added[i]) << columns << " columns, row " << i;

        TRowList list(store);
        for (TRowStore::Row row : stored)
            list.Append(row);
        list.Erase(0);
        list.Append(stored.front());
        list.Insert(0, stored.back());
        list.Set(0, stored[1]);
        list.Erase(1);
        ASSERT_EQ(list.Size(), int(stored.size()));
        for (int i = 0; i < list.Size(); ++i)
            EXPECT_EQ(list.At(i), stored[size_t(i + 1) % stored.size()]) << columns << " columns";
    }
}
