// The tables window's data grid on a table the way users' tables are (every type of the
// server, a NULL in each column in turn, awkward names, defaults, a key the server numbers,
// columns it computes), every session in Europe/Berlin's time with a timestamp in the hour the
// autumn change repeats: a cell typed and applied changes that cell of that row and nothing
// else, as a second session reads it in the server's own text; a row inserted with one cell
// typed takes the server's defaults and shows as stored; Tab through NULL cells leaves them
// NULL; the grid shows its rows after Apply; without a key, a row is found by the instant it
// holds, and a row with a twin holding the same values is changed nowhere, with a message. A
// binary cell is typed in the hex digits it shows; Ctrl+Del asks before it takes a row out,
// which Apply then deletes.
#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include "DataGridInput.h"
#include "TablesServerFixture.h"
#include "browser/TDataSetEditModel.h"
#include "browser/T_ChildTables.h"
#include "childwin/TScriptedPrompt.h"
#include "core/access/TCustomConnection.h"
#include "core/client/TClientConnection.h"
#include "support/ClientRows.h"
#include "support/RealisticTable.h"
#include "support/ScreenClick.h"
#include "ui_T_ChildTables.h"

namespace
{

class RealisticTableEditsOnDisplayTest : public TablesServerFixture
{
  protected:
    RealisticTableEditsOnDisplayTest() { sessionTimeZone = "Europe/Berlin"; }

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

    // Makes the table from another session and shows it in a tables window; extra rows go
    // in after the table's own.
    void Open(bool keyed, const std::vector<AnsiString>& extraRows = {})
    {
        table = std::make_unique<RealisticTable>(Kind(), N("realistic"), keyed, true);
        table->Create(other->Client());
        for (const AnsiString& row : extraRows)
            other->Client().Execute(row);
        window.reset(OpenWindow());
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(Select(*window, "realistic"));
        ASSERT_EQ(Grid()->model()->rowCount(), int(Stored().size()));
        ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    }

    const RealisticTable::TColumn& Column(const AnsiString& name)
    {
        for (const RealisticTable::TColumn& column : table->Columns())
            if (column.Name == name)
                return column;
        ADD_FAILURE() << "no column " << name;
        return table->Columns().front();
    }
    std::size_t IndexOf(const AnsiString& name)
    {
        return std::size_t(&Column(name) - &table->Columns()[0]);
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
        std::vector<AnsiString> rows = RowsAsText(*cursor);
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

    // The row as stored with the typed values in the given columns (counted after the key),
    // and the computed columns that follow them computed anew.
    static AnsiString WithTyped(const AnsiString& stored, const std::vector<std::size_t>& columns,
                                const RealisticTable& table)
    {
        std::vector<AnsiString> cells = Cells(stored);
        const std::size_t first = table.Keyed() ? 1 : 0;
        const std::size_t computed = first + table.Columns().size();
        for (std::size_t column : columns) {
            cells[first + column] = table.Columns()[column].TypedRead;
            for (std::size_t j = 0; j < table.Computed().size(); ++j)
                if (table.Computed()[j].Follows == table.Columns()[column].Name)
                    cells[computed + j] = table.Computed()[j].TypedRead;
        }
        return Joined(cells);
    }
    static AnsiString Joined(const std::vector<AnsiString>& cells)
    {
        AnsiString row;
        for (std::size_t i = 0; i < cells.size(); ++i)
            row += (i ? "|" : "") + cells[i];
        return row;
    }
    // The computed column twice the key, where the table has one.
    int TwiceKey() const
    {
        for (std::size_t j = 0; j < table->Computed().size(); ++j)
            if (table->Computed()[j].Name == N("twice id"))
                return int(1 + table->Columns().size() + j);
        return -1;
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
    std::vector<AnsiString> addedCells = Cells(WithTyped(added, all, *table));
    const std::vector<AnsiString> stored = Stored();
    ASSERT_FALSE(stored.empty());
    // What the server computes from the key: twice the key, an identity's next number.
    const std::vector<AnsiString> storedCells = Cells(stored.back());
    for (std::size_t j = 0; j < table->Computed().size(); ++j)
        if (table->Computed()[j].Follows.empty())
            addedCells[1 + table->Columns().size() + j] =
                storedCells.at(1 + table->Columns().size() + j);
    if (TwiceKey() >= 0) {
        EXPECT_EQ(storedCells.at(std::size_t(TwiceKey())), "200");
    }
    expected.push_back(Joined(addedCells));
    expected.erase(expected.begin() + 1); // id 2: its first column was NULL
    EXPECT_EQ(stored, expected);
}

// Ctrl+Del in the grid asks first: Cancel keeps the row; OK takes it out of the grid as
// "Delete current row" does, nothing written yet, and Apply deletes that row alone, the others
// read back byte for byte.
TEST_P(RealisticTableEditsOnDisplayTest, CtrlDeleteAsksThenApplyDeletesThatRowAlone)
{
    Open(true);
    const auto prompt = std::make_shared<TScriptedPrompt>();
    window->Prompt = prompt;
    const std::vector<AnsiString> before = Stored();
    const int rows = Grid()->model()->rowCount();
    const int row = RowWithNullIn(2);
    ASSERT_GE(row, 0);
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(Grid(), Grid()->model()->index(row, 1)));
    // The key goes to what took the focus with the click (the window's own focus where the
    // window system has not made it the active one).
    const auto pressCtrlDelete = [this] {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            focused = window->focusWidget();
        ASSERT_EQ(focused, Grid());
        QTest::keyClick(focused, Qt::Key_Delete, Qt::ControlModifier);
    };

    prompt->Answers = {false};
    ASSERT_NO_FATAL_FAILURE(pressCtrlDelete());
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Text, "Delete record?");
    EXPECT_EQ(prompt->Asked[0].Caption, "Confirmation");
    EXPECT_EQ(prompt->Asked[0].Buttons, IUserPrompt::TButtons::OkCancel);
    EXPECT_EQ(Grid()->model()->rowCount(), rows);
    EXPECT_FALSE(window->actApplyUpdates->isEnabled());

    prompt->Answers = {true};
    ASSERT_NO_FATAL_FAILURE(pressCtrlDelete());
    EXPECT_EQ(prompt->Asked.size(), 2u);
    EXPECT_EQ(Grid()->model()->rowCount(), rows - 1);
    EXPECT_LT(RowWithNullIn(2), 0) << "the row asked about is the one gone";
    EXPECT_TRUE(window->actApplyUpdates->isEnabled());
    EXPECT_EQ(Stored(), before) << "nothing is written before Apply";

    Apply(0);
    ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    std::vector<AnsiString> expected = before;
    expected.erase(expected.begin() + 3); // stored by id: the row whose column 2 is NULL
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

// A new row with one cell typed: the INSERT names that cell alone, so the key is numbered and
// every other column takes its default (NULL where it has none), the computed ones their
// values; the grid then shows the row as the server stored it.
TEST_P(RealisticTableEditsOnDisplayTest,
       AnInsertWithOneCellTypedTakesTheDefaultsAndShowsTheStoredRow)
{
    Open(true);
    Choose(0, "&Insert new row");
    const int inserted = window->DataModel->InsertRow();
    ASSERT_EQ(inserted, 0);
    const std::size_t lead = IndexOf(" lead");
    Type(inserted, table->Columns()[lead]);
    Apply(0);
    ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);

    const std::vector<AnsiString> rows = Stored();
    ASSERT_EQ(rows.size(), std::size_t(table->RowCount() + 1));
    const std::vector<AnsiString> stored = Cells(rows.back());
    const AnsiString id = std::to_string(table->RowCount() + 1);
    EXPECT_EQ(stored[0], id) << "numbered by the server after the rows there";
    for (std::size_t i = 0; i < table->Columns().size(); ++i) {
        const RealisticTable::TColumn& column = table->Columns()[i];
        SCOPED_TRACE(column.Name);
        const AnsiString& cell = stored[i + 1];
        if (i == lead)
            EXPECT_EQ(cell, column.TypedRead);
        else if (column.DefaultRead == "now")
            EXPECT_TRUE(cell.starts_with("20") && cell != stored[0]) << cell;
        else
            EXPECT_EQ(cell, column.DefaultRead.empty() ? "<null>" : column.DefaultRead);
    }
    const std::size_t computed = table->Columns().size() + 1;
    ASSERT_EQ(stored.size(), computed + table->Computed().size());
    for (std::size_t j = 0; j < table->Computed().size(); ++j) {
        if (!table->Computed()[j].Follows.empty()) {
            EXPECT_EQ(stored[computed + j], table->Computed()[j].DefaultRead);
        }
    }
    if (TwiceKey() >= 0) {
        EXPECT_EQ(stored[std::size_t(TwiceKey())], std::to_string(2 * (table->RowCount() + 1)));
    }

    // The grid shows what the server stored, not the row as typed: the number, the defaults.
    QAbstractItemModel* model = Grid()->model();
    const auto shown = [&](const AnsiString& name) {
        return model->index(inserted, ColumnOf(name)).data().toString().toStdString();
    };
    EXPECT_EQ(shown(table->KeyName()), id);
    for (std::size_t j = 0; j < table->Computed().size(); ++j) {
        const QModelIndex cell = model->index(inserted, ColumnOf(table->Computed()[j].Name));
        EXPECT_EQ(cell.data().toString().toStdString(), stored[computed + j]);
        EXPECT_FALSE(model->flags(cell).testFlag(Qt::ItemIsEditable)) << "computed: read-only";
    }
    for (std::size_t i = 0; i < table->Columns().size(); ++i) {
        // (A boolean shows as a word.)
        if (!table->Columns()[i].DefaultRead.empty() && table->Columns()[i].Name != N("active")) {
            EXPECT_EQ(shown(table->Columns()[i].Name), stored[i + 1]) << table->Columns()[i].Name;
        }
    }
}

// Tab and Shift+Tab pass through a NULL cell while the user types into the cells beside it:
// an editor closed without a typed change leaves its cell as it was, so the NULL stays NULL.
TEST_P(RealisticTableEditsOnDisplayTest, TabAndShiftTabThroughANullCellLeaveItNull)
{
    Open(true);
    const std::vector<RealisticTable::TColumn>& columns = table->Columns();
    // A text, a number and a number with a default passed through.
    for (const std::size_t null : {IndexOf(" lead"), std::size_t(2), IndexOf(N("balance"))}) {
        SCOPED_TRACE(columns[null].Name);
        const int row = RowWithNullIn(int(null));
        ASSERT_GE(row, 0);
        const RealisticTable::TColumn& before = columns[null - 1];
        const RealisticTable::TColumn& after = columns[null + 1];
        std::vector<AnsiString> expected = Stored();
        expected[null + 1] = WithTyped(expected[null + 1], {null - 1, null + 1}, *table);

        QLineEdit* editor = DataGridInput::OpenEditor(Grid(), row, ColumnOf(before.Name));
        ASSERT_NE(editor, nullptr);
        DataGridInput::TypeInto(editor, QString::fromStdString(before.Typed));
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, int column) {
            QTest::keyClick(DataGridInput::OpenedEditor(Grid()), key, modifiers);
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return DataGridInput::OpenedEditor(Grid()) &&
                       Grid()->currentIndex().column() == column;
            })) << "the editor moved on to column "
                << column;
        };
        press(Qt::Key_Tab, Qt::NoModifier, ColumnOf(columns[null].Name));
        press(Qt::Key_Tab, Qt::NoModifier, ColumnOf(after.Name));
        DataGridInput::TypeInto(DataGridInput::OpenedEditor(Grid()),
                                QString::fromStdString(after.Typed));
        press(Qt::Key_Backtab, Qt::ShiftModifier, ColumnOf(columns[null].Name));
        press(Qt::Key_Backtab, Qt::ShiftModifier, ColumnOf(before.Name));
        QTest::keyClick(DataGridInput::OpenedEditor(Grid()), Qt::Key_Return);
        EXPECT_TRUE(Grid()->model()->index(row, ColumnOf(columns[null].Name)).data().isNull());
        Apply(row);
        ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        EXPECT_EQ(Stored(), expected);
        const std::unique_ptr<TClientCursor> nulls =
            other->Client().Open("SELECT COUNT(*) FROM " + table->Quoted() + " WHERE " +
                                 table->Quote(columns[null].Name) + " IS NULL");
        std::vector<TCellRef> count;
        ASSERT_TRUE(nulls->Fetch(count));
        EXPECT_EQ(AnsiString(count[0].Data, count[0].Size), "1");
        while (nulls->Fetch(count)) {
        }
    }
}

// After Apply the screen shows the grid's rows with their values, as the grid paints them now:
// nothing it drew while the changes were written stays blank.
TEST_P(RealisticTableEditsOnDisplayTest, AfterApplyTheScreenShowsTheRowsWithTheirValues)
{
    Open(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Type(0, table->Columns()[0]);
    Apply(0);
    ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    QTest::qWait(50);
    QTableView* grid = Grid();
    const QPoint origin = grid->mapTo(grid->window(), QPoint(0, 0));
    // The part of the grid on the screen.
    const QRect onScreen = grid->screen()->geometry().translated(-grid->mapToGlobal(QPoint(0, 0)));
    const QRect area = QRect(QPoint(0, 0), QSize(grid->viewport()->geometry().right() + 1,
                                                 grid->viewport()->geometry().bottom() + 1))
                           .intersected(onScreen);
    const QImage shown = grid->screen()
                             ->grabWindow(grid->window()->winId(), origin.x(), origin.y(),
                                          area.width(), area.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage painted = grid->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shown.isNull());
    if (shown != painted) {
        shown.save("/tmp/data-grid-shown.png");
        painted.save("/tmp/data-grid-painted.png");
    }
    EXPECT_TRUE(shown == painted) << "the screen shows rows the grid no longer paints so (saved "
                                     "/tmp/data-grid-shown.png and /tmp/data-grid-painted.png)";
}

// Without a key, two rows that differ only by a timestamp in the hour the autumn change repeats
// are told apart by the instant each holds, though MariaDB's Berlin time reads both alike: the
// edit and the delete land on the row the user chose.
TEST_P(RealisticTableEditsOnDisplayTest, WithoutKeyTheAutumnTwinsAreToldApart)
{
    table = std::make_unique<RealisticTable>(Kind(), N("realistic"), false, true);
    Open(false, table->InsertAutumnTwin());
    const AnsiString autumn = table->AutumnColumn();
    const std::size_t autumnAt = IndexOf(autumn);
    QAbstractItemModel* model = Grid()->model();
    const auto instantOf = [&](int row) {
        return model->index(row, ColumnOf(autumn)).data().toString().toStdString();
    };
    std::vector<int> twins;
    for (int row = 0; row < model->rowCount(); ++row) {
        bool full = true;
        for (const RealisticTable::TColumn& column : table->Columns())
            full = full && !model->index(row, ColumnOf(column.Name)).data().isNull();
        if (full)
            twins.push_back(row);
    }
    ASSERT_EQ(twins.size(), 2u);
    const RealisticTable::TColumn& edited = table->Columns()[0];
    std::vector<AnsiString> expected = Stored();
    // Each twin in turn: whichever of the repeated hours the server picks for a clock time,
    // one of them would be missed.
    for (const int chosen : twins) {
        const AnsiString instant = instantOf(chosen);
        SCOPED_TRACE(instant);
        Type(chosen, edited);
        Apply(chosen);
        ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        // The first row of the instant's text not edited yet: on MariaDB the twins' texts are
        // alike, elsewhere only the chosen one has it.
        int matching = 0;
        bool changed = false;
        for (AnsiString& row : expected) {
            const std::vector<AnsiString> cells = Cells(row);
            if (std::count(cells.begin(), cells.end(), "<null>") != 0 ||
                cells[autumnAt] != instant || cells[0] == edited.TypedRead)
                continue;
            ++matching;
            if (!std::exchange(changed, true))
                row = WithTyped(row, {0}, *table);
        }
        if (Kind() != TClientKind::MySQL) {
            ASSERT_EQ(matching, 1) << "the twins read apart";
        }
        ASSERT_TRUE(changed);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Stored(), expected);
    }

    // One twin goes, the other stays.
    const AnsiString gone = instantOf(twins.back());
    Choose(twins.back(), "&Delete current row");
    Apply(0);
    ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    expected.erase(std::find_if(expected.begin(), expected.end(), [&](const AnsiString& row) {
        const std::vector<AnsiString> cells = Cells(row);
        return std::count(cells.begin(), cells.end(), "<null>") == 0 && cells[autumnAt] == gone;
    }));
    EXPECT_EQ(Stored(), expected);
}

INSTANTIATE_TEST_SUITE_P(Servers, RealisticTableEditsOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);

} // namespace
