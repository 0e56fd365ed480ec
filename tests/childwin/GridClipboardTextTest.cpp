// The text the results grids put on the clipboard, read from a data set of known records.
#include <gtest/gtest.h>

#include "childwin/TGridClipboardText.h"
#include "childwin/TGridRecords.h"
#include "core/data/TDataSet.h"

namespace
{

// Three records over an id, a name, a flag, a binary value and the dialect's hidden column.
class GridClipboardTextTest : public ::testing::Test
{
  protected:
    // After the three inserts the records sit as ids 1, 2 and 3 at indices 0, 1 and 2, and every
    // index in the tests below refers to that order.
    void SetUp() override
    {
        data.FieldDefs().Add("id", ftInteger);
        data.FieldDefs().Add("Name", ftString, 20);
        data.FieldDefs().Add("flag", ftBoolean);
        data.FieldDefs().Add("raw", ftBlob);
        data.FieldDefs().Add("RowKey", ftString, 10);
        data.Open();
        // Record 3 is written directly rather than through Add because its name, flag and binary
        // value must be NULL, and Add cannot give NULL.
        data.InsertRecord({TValue::Of(ftInteger, "3"), TValue::Null(ftString),
                           TValue::Null(ftBoolean), TValue::Null(ftBlob),
                           TValue::Of(ftString, "k3")});
        // Each record goes in before the current one.
        Add("2", "tab\there", "0", "", "k2");
        // Record 1 carries the bytes 01 and ff, which the copies below show as the hex digits
        // "01ff".
        Add("1", "plain", "1", "\x01\xff", "k1");
    }

    // Builds every value from text with TValue::Of, so none of them is NULL; an empty raw gives an
    // empty, non-NULL binary value.
    void Add(const char* id, const char* name, const char* flag, const char* raw, const char* key)
    {
        data.InsertRecord({TValue::Of(ftInteger, id), TValue::Of(ftString, name),
                           TValue::Of(ftBoolean, flag), TValue::Of(ftBlob, raw),
                           TValue::Of(ftString, key)});
    }

    TDataSet data;
};

TEST_F(GridClipboardTextTest, AllRowsGiveTheHeaderAndEveryRecordWithoutTheHiddenColumn)
{
    // The hidden column is named in lower case while the field is "RowKey", so the match ignores
    // case.
    const TGridClipboardText text(data, "rowkey");
    // Every line ends in CR LF except the last. Record 3 gives three empty cells for its NULLs,
    // and the tab inside "tab\there" is copied unchanged.
    EXPECT_EQ(text.AllRows({0, 1, 2}), "id\tName\tflag\traw\r\n"
                                       "1\tplain\tTrue\t01ff\r\n"
                                       "2\ttab\there\tFalse\t\r\n"
                                       "3\t\t\t");
    EXPECT_EQ(text.AllRows({2, 0}), "id\tName\tflag\traw\r\n"
                                    "3\t\t\t\r\n"
                                    "1\tplain\tTrue\t01ff")
        << "the records a sorted and filtered grid shows, in its order";
}

TEST_F(GridClipboardTextTest, WithoutAHiddenColumnEveryColumnIsCopied)
{
    // With no hidden column all five fields are copied, with RowKey's "k1" last.
    EXPECT_EQ(TGridClipboardText(data).Rows({0}), "1\tplain\tTrue\t01ff\tk1");
}

// The hidden column leaves no empty cell wherever it stands, also first.
TEST(GridClipboardText, AHiddenFirstColumnLeavesNoLeadingTab)
{
    TDataSet data;
    data.FieldDefs().Add("ROWID", ftString, 10);
    data.FieldDefs().Add("a", ftString, 10);
    data.Open();
    data.InsertRecord({TValue::Of(ftString, "r"), TValue::Of(ftString, "x")});
    // Only the ROWID field is hidden, so both the header and the row start with "a" and not with a
    // tab.
    const TGridClipboardText text(data, "rowid");
    EXPECT_EQ(text.AllRows({0}), "a\r\nx");
    EXPECT_EQ(text.Rows({0}), "x");
}

TEST(GridClipboardText, AnEmptyResultGivesTheHeaderAlone)
{
    TDataSet data;
    data.FieldDefs().Add("a", ftString, 10);
    data.FieldDefs().Add("b", ftInteger);
    data.Open();
    // With no rows the header line comes alone, without a trailing CR LF, and a column over no
    // rows is empty.
    EXPECT_EQ(TGridClipboardText(data).AllRows({}), "a\tb");
    EXPECT_EQ(TGridClipboardText(data).Column(0, {}), "");
}

TEST_F(GridClipboardTextTest, ColumnsCellsAndSelectedRows)
{
    // Cell takes the record index first and the column second: Cell(2, 1) is record 3's NULL name
    // and Cell(0, 2) is record 1's flag.
    const TGridClipboardText text(data, "RowKey");
    struct TCase {
        const char* what;
        AnsiString got;
        AnsiString expected;
    };
    const TCase cases[] = {
        {"a column: each value followed by a line break", text.Column(1, {0, 1, 2}),
         "plain\r\ntab\there\r\n\r\n"},
        {"a column of the records given, in their order", text.Column(1, {1, 0}),
         "tab\there\r\nplain\r\n"},
        {"a binary column in hex digits", text.Column(3, {0, 1, 2}), "01ff\r\n\r\n\r\n"},
        {"a cell", text.Cell(1, 1), "tab\there"},
        {"a NULL cell", text.Cell(2, 1), ""},
        {"a boolean cell", text.Cell(0, 2), "True"},
        {"two selected rows in the order chosen", text.Rows({2, 0}),
         "3\t\t\t\r\n1\tplain\tTrue\t01ff"},
        {"no selected rows", text.Rows({}), ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(GridClipboardText, FiftyRecordsOrMoreAskFirst)
{
    // The counts sit on either side of the threshold: 0 and 49 records need no question, while 50
    // and 51 do.
    for (const auto& [records, asks] : {std::pair{0, false}, {49, false}, {50, true}, {51, true}}) {
        TDataSet data;
        data.FieldDefs().Add("a", ftInteger);
        data.Open();
        for (int record = 0; record < records; ++record)
            data.InsertRecord({TValue::Of(ftInteger, std::to_string(record))});
        EXPECT_EQ(TGridRecords(data, nullptr).Holds(TGridClipboardText::ConfirmRows), asks)
            << records << " records";
    }
}

} // namespace
