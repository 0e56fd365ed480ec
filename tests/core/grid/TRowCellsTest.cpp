/*
 * Tests the per-row store of column texts. Writing to any non-negative column grows the row to
 * reach it, and the skipped columns read as empty. Reads outside the row give an empty text, and
 * writes to a negative column change nothing. Each case replays its writes and compares every
 * column with the last text written to it.
 */
#include "core/grid/TRowCells.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

struct TWrite {
    int Column;
    std::string Text;
};

// One scenario: a name for the trace, the writes in order, and the texts expected from column 0
// upward.
struct TCellsCase {
    const char* Name;
    std::vector<TWrite> Writes;
    // What columns 0.. read afterwards; every column past them reads empty.
    std::vector<std::string> Expected;
};

// Names as catalogs hold them: quotes, dots, blanks, % and _, case, non-ASCII, a NUL byte.
const std::vector<TCellsCase> Cases = {
    {"a list row, name then qualified name",
     {{0, "t_000123"}, {1, "bench_catalog.t_000123"}},
     {"t_000123", "bench_catalog.t_000123"}},
    {"a later column first leaves the ones before it empty",
     {{3, "it's. 50%_Ärger"}},
     {"", "", "", "it's. 50%_Ärger"}},
    {"the same length rewritten in place", {{0, "abc"}, {1, "defg"}, {0, "xyz"}}, {"xyz", "defg"}},
    {"a longer text moves the columns after it",
     {{0, "a"}, {1, "b"}, {2, "c"}, {1, "select \"from\""}},
     {"a", "select \"from\"", "c"}},
    {"a shorter and an empty text",
     {{0, "Order Lines"}, {1, "v`iew. x"}, {0, "o"}, {1, ""}},
     {"o", ""}},
    {"a NUL byte is part of the text",
     {{1, std::string("a\0b", 3)}, {0, "x"}},
     {"x", std::string("a\0b", 3)}},
    {"a negative column is ignored", {{-1, "no"}, {0, "yes"}}, {"yes"}},
};

TEST(TRowCells, EachColumnReadsWhatWasLastWrittenToIt)
{
    for (const TCellsCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TRowCells cells;
        for (const TWrite& write : c.Writes)
            cells.Set(write.Column, write.Text);
        // Count is one past the highest column written: a single write to column 3 gives a Count
        // of 4.
        ASSERT_EQ(cells.Count(), int(c.Expected.size()));
        for (int column = 0; column < int(c.Expected.size()); ++column)
            EXPECT_EQ(cells.At(column), c.Expected[column]) << "column " << column;
        // Reading at Count or at -1 must give an empty text rather than fail.
        EXPECT_EQ(cells.At(cells.Count()), "");
        EXPECT_EQ(cells.At(-1), "");
    }
}

TEST(TRowCells, ARowIsEmptyUntilItsFirstTextEvenAnEmptyOne)
{
    TRowCells cells;
    EXPECT_TRUE(cells.Empty());
    EXPECT_EQ(cells.Count(), 0);
    EXPECT_EQ(cells.At(0), "");
    // A negative column neither stores text nor makes the row non-empty.
    cells.Set(-1, "ignored");
    EXPECT_TRUE(cells.Empty());
    // Even an empty text creates the cell, so the row stops being empty and Count becomes 1.
    cells.Set(0, "");
    EXPECT_FALSE(cells.Empty());
    EXPECT_EQ(cells.Count(), 1);
    EXPECT_EQ(cells.At(0), "");
}

} // namespace
