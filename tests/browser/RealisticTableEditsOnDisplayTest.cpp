// The tables window's data grid on a table the way users' tables are (every type of the
// server, a NULL in each column in turn, awkward names): a cell typed and applied changes
// that cell of that row and nothing else, as a second session reads it; a row inserted and
// one deleted likewise; without a key, a row with a twin holding the same values is changed
// nowhere, with a message.
#include <algorithm>
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QTableView>

#include "DataGridInput.h"
#include "TablesServerFixture.h"
#include "browser/TDataSetEditModel.h"
#include "browser/T_ChildTables.h"
#include "core/access/TCustomConnection.h"
#include "core/client/TClientConnection.h"
#include "support/RealisticTable.h"
#include "ui_T_ChildTables.h"

namespace
{

class RealisticTableEditsOnDisplayTest : public TablesServerFixture
{
  protected:
    void SetUp() override
    {
        TablesServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        other = &Other();
    }
    void TearDown() override
    {
        window.reset();
        if (table)
            table->Drop(other->Client());
        TablesServerFixture::TearDown();
    }

    TClientKind Kind() const
    {
        return GetParam() == TTestServer::PostgreSQL ? TClientKind::PostgreSQL
               : GetParam() == TTestServer::MariaDB  ? TClientKind::MySQL
                                                     : TClientKind::Firebird;
    }

    // Makes the table from another session and shows it in a tables window.
    void Open(bool keyed)
    {
        table = std::make_unique<RealisticTable>(Kind(), N("realistic"), keyed);
        table->Create(other->Client());
        window.reset(OpenWindow());
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(Select(*window, "realistic"));
        ASSERT_EQ(Grid()->model()->rowCount(), table->RowCount());
        ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    }

    QTableView* Grid() { return window->ui->DBGrid; }

    int ColumnOf(const AnsiString& name)
    {
        return DataGridInput::ColumnOf(Grid(), QString::fromStdString(name));
    }

    // The grid row showing the row whose column `nullColumn` is NULL (-1: none is), as the
    // user finds it: by the empty cell.
    int RowWithNullIn(int nullColumn)
    {
        QAbstractItemModel* model = Grid()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            int nulls = 0;
            int at = -1;
            for (std::size_t i = 0; i < table->Columns().size(); ++i)
                if (model->index(row, ColumnOf(table->Columns()[i].Name)).data().isNull()) {
                    ++nulls;
                    at = int(i);
                }
            if ((nullColumn < 0 && nulls == 0) || (nulls == 1 && at == nullColumn))
                return row;
        }
        return -1;
    }

    // Types the column's other value into the cell, which then shows it.
    void Type(int row, const RealisticTable::TColumn& column)
    {
        const int at = ColumnOf(column.Name);
        ASSERT_TRUE(DataGridInput::Type(Grid(), row, at, QString::fromStdString(column.Typed)));
        EXPECT_EQ(Grid()->model()->index(row, at).data().toString().toStdString(),
                  column.TypedShown.empty() ? column.Typed : column.TypedShown);
    }
    void Choose(int row, const QString& entry)
    {
        ASSERT_TRUE(DataGridInput::ChooseFromMenu(Grid(), row, entry));
    }
    void Apply(int row) { Choose(row, "&Apply changes"); }

    // Every row as the second session reads it, cells joined by "|" (binary ones byte for
    // byte, NULL as "<null>"): by key, or sorted.
    std::vector<AnsiString> Stored()
    {
        const AnsiString order =
            table->Keyed() ? " ORDER BY " + table->Quote(table->KeyName()) : AnsiString();
        const std::unique_ptr<TClientCursor> cursor =
            other->Client().Open("SELECT * FROM " + table->Quoted() + order);
        std::vector<AnsiString> rows;
        std::vector<TCellRef> cells;
        while (cursor->Fetch(cells)) {
            AnsiString row;
            for (std::size_t i = 0; i < cells.size(); ++i)
                row +=
                    (i ? "|" : "") + (cells[i].IsNull ? AnsiString("<null>")
                                                      : AnsiString(cells[i].Data, cells[i].Size));
            rows.push_back(row);
        }
        if (!table->Keyed())
            std::sort(rows.begin(), rows.end());
        return rows;
    }

    // A stored row's cells (binary ones byte for byte).
    static std::vector<AnsiString> Cells(const AnsiString& stored)
    {
        std::vector<AnsiString> cells(1);
        for (char c : stored)
            if (c == '|')
                cells.emplace_back();
            else
                cells.back() += c;
        return cells;
    }

    // The row as stored with the typed values in the given columns (counted after the key).
    static AnsiString WithTyped(const AnsiString& stored, const std::vector<std::size_t>& columns,
                                const RealisticTable& table)
    {
        std::vector<AnsiString> cells = Cells(stored);
        const std::size_t first = table.Keyed() ? 1 : 0;
        for (std::size_t column : columns)
            cells[first + column] = table.Columns()[column].TypedRead;
        AnsiString row;
        for (std::size_t i = 0; i < cells.size(); ++i)
            row += (i ? "|" : "") + cells[i];
        return row;
    }

    TCustomConnection* other = nullptr;
    std::unique_ptr<RealisticTable> table;
    std::unique_ptr<T_ChildTables> window;
};

// One cell of each column, typed in the row whose next column is NULL: the row is found by
// its key whatever the NULLs, floats, json and blobs beside it.
TEST_P(RealisticTableEditsOnDisplayTest, EveryColumnEditedAloneIsReadBackElsewhere)
{
    Open(true);
    const std::vector<RealisticTable::TColumn>& columns = table->Columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(columns[i].Name);
        const int nullColumn = int((i + 1) % columns.size());
        const int row = RowWithNullIn(nullColumn);
        ASSERT_GE(row, 0);
        std::vector<AnsiString> expected = Stored();
        // Stored by id: the row whose column c is NULL is row c + 1.
        expected[nullColumn + 1] = WithTyped(expected[nullColumn + 1], {i}, *table);
        Type(row, columns[i]);
        Apply(row);
        ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        EXPECT_EQ(Stored(), expected);
    }
}

// A row typed in whole goes in as typed; a row with NULLs beside floats and json goes out.
TEST_P(RealisticTableEditsOnDisplayTest, RowsInsertedAndDeletedAreReadBackElsewhere)
{
    Open(true);
    std::vector<AnsiString> expected = Stored();
    Choose(0, "&Insert new row");
    const int inserted = window->DataModel->InsertRow();
    ASSERT_GE(inserted, 0);
    ASSERT_TRUE(DataGridInput::Type(Grid(), inserted, ColumnOf(table->KeyName()), "100"));
    std::vector<std::size_t> all;
    for (std::size_t i = 0; i < table->Columns().size(); ++i) {
        Type(inserted, table->Columns()[i]);
        all.push_back(i);
    }
    const int gone = RowWithNullIn(0);
    Choose(gone, "&Delete current row");
    Apply(0);
    ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    AnsiString added = expected[0];
    added.replace(0, added.find('|'), "100");
    expected.push_back(WithTyped(added, all, *table));
    expected.erase(expected.begin() + 1); // id 2: its first column was NULL
    EXPECT_EQ(Stored(), expected);
}

// A cell opened and closed again on the text it showed keeps its value: a binary one shows
// hex digits, which must not become its bytes. A value changed and changed back is no change.
TEST_P(RealisticTableEditsOnDisplayTest, CellsOpenedAndLeftAsShownChangeNothing)
{
    Open(true);
    const std::vector<AnsiString> before = Stored();
    for (const RealisticTable::TColumn& column : table->Columns()) {
        const int at = ColumnOf(column.Name);
        const QString shown = Grid()->model()->index(0, at).data().toString();
        ASSERT_TRUE(DataGridInput::Type(Grid(), 0, at, shown));
    }
    EXPECT_FALSE(window->actApplyUpdates->isEnabled());
    EXPECT_EQ(Stored(), before);

    // Changed and changed back before Apply: nothing to write, no row reported missing.
    const RealisticTable::TColumn& column = table->Columns()[2];
    const int at = ColumnOf(column.Name);
    const QString shown = Grid()->model()->index(0, at).data().toString();
    Type(0, column);
    ASSERT_TRUE(DataGridInput::Type(Grid(), 0, at, shown));
    Apply(0);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    EXPECT_EQ(Stored(), before);
}

// Without a key, a row is found by every value it holds: a row that differs from the others
// by one NULL is changed alone; one of two rows holding the very same values is changed
// nowhere, and the message says so; nothing is written, and the change waits.
TEST_P(RealisticTableEditsOnDisplayTest, WithoutKeyATwinRowIsChangedNowhere)
{
    table = std::make_unique<RealisticTable>(Kind(), N("realistic"), false);
    table->Create(other->Client());
    other->Client().Execute(table->InsertRow(0));
    window.reset(OpenWindow());
    window->resize(1000, 700);
    window->show();
    ASSERT_TRUE(Select(*window, "realistic"));
    const RealisticTable::TColumn& edited = table->Columns()[0];

    std::vector<AnsiString> before = Stored();
    const int lone = RowWithNullIn(2);
    ASSERT_GE(lone, 0);
    Type(lone, edited);
    Apply(lone);
    ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    std::vector<AnsiString> expected = before;
    for (AnsiString& row : expected)
        if (Cells(row)[2] == "<null>")
            row = WithTyped(row, {0}, *table);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Stored(), expected);

    before = Stored();
    const int twin = RowWithNullIn(-1);
    Type(twin, edited);
    Apply(twin);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("2 rows hold the values of this row"), AnsiString::npos) << errors[0];
    EXPECT_EQ(Stored(), before);
    EXPECT_TRUE(window->actApplyUpdates->isEnabled()) << "the change waits for the user";
    Choose(twin, "&Cancel changes");

    Choose(RowWithNullIn(-1), "&Delete current row");
    Apply(0);
    ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[1].find("2 rows hold the values of this row"), AnsiString::npos) << errors[1];
    EXPECT_EQ(Stored(), before);
}

INSTANTIATE_TEST_SUITE_P(Servers, RealisticTableEditsOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);

} // namespace
