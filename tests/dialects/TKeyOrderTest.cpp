// The key a table's rows are read in the order of, so that a read stopped part-way can be taken
// up again after the last row read: which key of a table can order its rows, and the statements
// that read them from the start and after a row, the key's values as parameters.
#include "dialects/TKeyOrder.h"

#include <gtest/gtest.h>

#include "dialects/TStandard.h"

namespace
{

using TColumn = TRowLocator::TColumn;

struct TOrderCase {
    const char* Name;
    std::vector<TColumn> Columns;
    std::vector<TRowLocator::TKey> Keys;
    bool Primary;
    // The statements after "SELECT * FROM T"; empty where no key orders the rows.
    const char* Ordered;
    const char* After;
};

const TOrderCase OrderCases[] = {
    {"primary key",
     {{"id", "integer"}, {"v", "varchar(10)"}},
     {{"id"}},
     true,
     "\nORDER BY id",
     "\nWHERE id > :key1\nORDER BY id"},
    {"composite unique key, each column nested",
     {{"a", "varchar(10)", ftUnknown, true},
      {"b", "integer", ftUnknown, true},
      {"c", "date", ftUnknown, true}},
     {{"a", "b", "c"}},
     false,
     "\nORDER BY a, b, c",
     "\nWHERE a >= :key1 AND (a > :key1 OR b >= :key2 AND (b > :key2 OR c > :key3))\n"
     "ORDER BY a, b, c"},
    {"names quoted as the dialect quotes them",
     {{"order", "integer"}, {"a \"b\"", "integer"}},
     {{"order", "a \"b\""}},
     true,
     "\nORDER BY \"order\", \"a \"\"b\"\"\"",
     "\nWHERE \"order\" >= :key1 AND (\"order\" > :key1 OR \"a \"\"b\"\"\" > :key2)\n"
     "ORDER BY \"order\", \"a \"\"b\"\"\""},
    {"a unique key whose column may hold NULL gives way to the next",
     {{"a", "integer", ftUnknown, false}, {"b", "integer", ftUnknown, true}},
     {{"a"}, {"b"}},
     false,
     "\nORDER BY b",
     "\nWHERE b > :key1\nORDER BY b"},
    {"a floating-point key orders nothing", {{"f", "double precision"}}, {{"f"}}, true, "", ""},
    {"a floating-point field orders nothing", {{"f", "", ftFloat}}, {{"f"}}, true, "", ""},
    {"no key", {{"a", "integer", ftUnknown, true}}, {}, false, "", ""},
};

} // namespace

TEST(TKeyOrder, TheKeyThatOrdersTheRowsAndTheReadAfterARow)
{
    TStandard sql(nullptr);
    for (const TOrderCase& c : OrderCases) {
        SCOPED_TRACE(c.Name);
        const std::optional<TKeyOrder> order =
            TKeyOrder::Of(sql, TRowLocator(sql, c.Columns, c.Keys, c.Primary));
        ASSERT_EQ(order.has_value(), *c.Ordered != '\0');
        if (!order)
            continue;
        EXPECT_EQ(order->Ordered("SELECT * FROM T"), AnsiString("SELECT * FROM T") + c.Ordered);
        EXPECT_EQ(order->After("SELECT * FROM T"), AnsiString("SELECT * FROM T") + c.After);
    }
}
