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

// A long list keeps its order through inserts and erases at either end and at the borders of
// the blocks it is kept in, and while it grows and shrinks past them; places appended as
// places (rows fetched on another thread) read as the rows appended one by one.
TEST(TRowStore, ARowListOfThousandsKeepsItsOrderThroughEdits)
{
    TRowStore store(1);
    std::vector<std::string> texts;
    std::vector<TRowStore::Row> rows;
    for (int i = 0; i < 5000; ++i)
        texts.push_back(std::to_string(i));
    for (const std::string& text : texts)
        rows.push_back(store.Add(RefsOf({text})));
    TRowList list(store);
    std::vector<TRowStore::Row> expected;
    std::vector<std::uint64_t> places;
    for (int i = 0; i < 3000; ++i)
        places.push_back(store.PlaceOf(rows[size_t(i)]));
    list.AppendPlaces(places);
    expected.assign(rows.begin(), rows.begin() + 3000);
    for (int i = 3000; i < 3100; ++i) {
        list.Append(rows[size_t(i)]);
        expected.push_back(rows[size_t(i)]);
    }
    const auto check = [&](const std::string& step) {
        ASSERT_EQ(list.Size(), int(expected.size())) << step;
        for (int i = 0; i < list.Size(); ++i)
            ASSERT_EQ(list.At(i), expected[size_t(i)]) << step << ", row " << i;
    };
    check("appended");
    int next = 3100;
    for (const int at : {0, 1, 1023, 1024, 1025, 2047, 2048, 3099, 3100, 3101, 500}) {
        list.Insert(at, rows[size_t(next)]);
        expected.insert(expected.begin() + at, rows[size_t(next++)]);
        check("insert at " + std::to_string(at));
    }
    for (const int at : {0, 1023, 1024, 2048, 3106, 2000, 1}) {
        list.Erase(at);
        expected.erase(expected.begin() + at);
        check("erase at " + std::to_string(at));
    }
    list.Set(1024, rows[4999]);
    expected[1024] = rows[4999];
    check("set");
    while (list.Size() > 1020) {
        list.Erase(list.Size() / 2);
        expected.erase(expected.begin() + long(expected.size() / 2));
    }
    check("shrunk past two borders");
    for (int i = 0; i < 10; ++i) {
        list.Insert(list.Size(), rows[size_t(next)]);
        expected.push_back(rows[size_t(next++)]);
    }
    check("grown past a border again");
    list.Clear();
    expected.clear();
    check("cleared");
    EXPECT_EQ(list.MemoryUsed(), 0u);
}

// Rows listed aside, laid out to follow a list's rows, are taken by the list in their order
// whatever the two sizes, at and around the borders of its blocks; taken again and again (rows
// shown as they are read), and also when the list changed meanwhile (laid out for another
// size: taken row by row); the list is edited afterwards as any other.
TEST(TRowStore, RowsListedAsideAreTakenInTheirOrder)
{
    TRowStore store(1);
    std::vector<std::string> texts;
    std::vector<TRowStore::Row> rows;
    for (int i = 0; i < 9000; ++i)
        texts.push_back(std::to_string(i));
    for (const std::string& text : texts)
        rows.push_back(store.Add(RefsOf({text})));
    struct TCase {
        int Listed;
        std::vector<int> Takes;
        // Rows appended to the list itself between the aside's layout and its take.
        int Meanwhile;
    };
    const TCase cases[] = {
        {0, {0, 1, 1023, 1}, 0}, {0, {1024, 1024, 3000}, 0}, {1, {1023, 1025, 7}, 0},
        {1023, {1, 2048}, 0},    {1024, {1, 1}, 0},          {1500, {600, 2000, 1}, 0},
        {700, {400, 1500}, 1},   {2048, {0, 5}, 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("listed " + std::to_string(c.Listed) + ", meanwhile " +
                     std::to_string(c.Meanwhile));
        TRowList list(store);
        TRowList aside(store);
        std::vector<TRowStore::Row> expected;
        std::size_t next = 0;
        const auto add = [&](TRowList& to) {
            to.Append(rows[next]);
            if (&to == &list)
                expected.push_back(rows[next]);
            return rows[next++];
        };
        for (int i = 0; i < c.Listed; ++i)
            add(list);
        for (const int take : c.Takes) {
            aside.StartAfter(list.Size());
            std::vector<TRowStore::Row> taken;
            for (int i = 0; i < take; ++i)
                taken.push_back(add(aside));
            for (int i = 0; i < c.Meanwhile; ++i)
                add(list);
            EXPECT_EQ(aside.Size(), take);
            list.TakeAppended(aside);
            expected.insert(expected.end(), taken.begin(), taken.end());
            EXPECT_EQ(aside.Size(), 0);
            ASSERT_EQ(list.Size(), int(expected.size()));
            for (int i = 0; i < list.Size(); ++i)
                ASSERT_EQ(list.At(i), expected[std::size_t(i)]) << "row " << i;
        }
        for (const int at : {0, list.Size() / 2, list.Size()}) {
            list.Insert(at, rows[next]);
            expected.insert(expected.begin() + at, rows[next++]);
        }
        list.Erase(1);
        expected.erase(expected.begin() + 1);
        ASSERT_EQ(list.Size(), int(expected.size()));
        for (int i = 0; i < list.Size(); ++i)
            ASSERT_EQ(list.At(i), expected[std::size_t(i)]) << "after edits, row " << i;
    }
}
