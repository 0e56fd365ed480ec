/*
 * Drives a tree-style grid widget through its row interface and through synthetic mouse and key
 * events sent straight to Qt widgets. Helpers read back either what the model presents
 * (ShownColumn) or what the row interface returns (Column0), so a test can check that both agree.
 * ShownGrid gives a grid its columns, captions and size, shows it, and processes events so the
 * header has geometry before any click. The tests cover rows added on access, bounds on cells,
 * batching of model signals between Lock and Unlock, sorting by header clicks, type-ahead, check
 * boxes, editing through OnNewText, display hooks, and a layout set through the model alone.
 */
#include "core/grid/VirtualGrid.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>

#include "core/grid/TVirtualGridHeader.h"
#include "core/grid/TVirtualGridModel.h"

namespace
{

// A user's click on a header section, at the middle of the section.
void ClickHeader(TVirtualGrid& grid, int column, Qt::MouseButton button = Qt::LeftButton)
{
    // QHeaderView takes mouse input in its viewport, so the events go there, at a point in
    // viewport coordinates.
    QHeaderView* header = grid.header();
    QWidget* target = header->viewport();
    const QPointF at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                     header->height() / 2);
    const QPointF global = target->mapToGlobal(at);
    // A press followed by a release is needed for the header to take it as a click.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // On release no button is held any more, so the buttons state is NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void PressKey(QWidget& target, int key, const QString& text = {})
{
    // sendEvent delivers at once, so the effect of the key can be checked on the next line without
    // running the event loop.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&target, &release);
}

// Letters typed one after the other, as fast as type-ahead expects.
void TypeLetters(QWidget& target, const QString& letters)
{
    // Qt's letter key codes run on from Key_A like uppercase ASCII: 'l' becomes 'L', and Key_A +
    // 11 is Key_L. Only the letters A to Z map correctly.
    for (const QChar letter : letters)
        PressKey(target, Qt::Key_A + (letter.toUpper().unicode() - 'A'), QString(letter));
}

// What the view shows in one column, top-level rows in order.
std::vector<std::string> ShownColumn(const TVirtualGrid& grid, int column,
                                     const QModelIndex& parent = {})
{
    // Reads the display role through the model, so the text reflects OnGetText hooks and the
    // current sort order; a parent index reads its child rows instead.
    std::vector<std::string> shown;
    const QAbstractItemModel* model = grid.model();
    for (int row = 0; row < model->rowCount(parent); ++row)
        shown.push_back(model->index(row, column, parent).data().toString().toStdString());
    return shown;
}

std::vector<std::string> Column0(TVirtualGrid& grid)
{
    // Reads through GetCells, the row interface, rather than through the model.
    std::vector<std::string> cells;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        cells.push_back(grid.GetCells(0, row));
    return cells;
}

// A shown grid of the given column count with its column-0 texts.
struct ShownGrid {
    TVirtualGrid grid;
    explicit ShownGrid(int columns)
    {
        grid.SetColCount(columns);
        for (int column = 0; column < columns; ++column)
            grid.model()->setHeaderData(column, Qt::Horizontal, QString("Col%1").arg(column));
        grid.resize(400, 300);
        grid.show();
        // Lets the show and layout events run, so that section positions and sizes are valid for
        // ClickHeader.
        QApplication::processEvents();
    }
};

} // namespace

TEST(VirtualGrid, LocatingARowAddsMissingRowsAndNegativeIndexesMeanTheFirstRow)
{
    TVirtualGrid grid;
    EXPECT_EQ(grid.GetCells(0, -1), ""); // no rows: no row, nothing added
    grid.SetCells(0, -1, "lost");
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.GetImage(-1), -1);

    const char* texts[] = {"r0", "r1", "r2"};
    for (int row = 0; row < 3; ++row)
        grid.SetCells(0, row, texts[row]);
    // Reading past the end adds rows up to the one read: rows 0 to 2 exist, so reading row 5
    // leaves 6 rows.
    EXPECT_EQ(grid.GetCells(0, 5), "");
    EXPECT_EQ(grid.GetRowCount(), 6);

    // Lowering the count drops rows 3 to 5; writing at row 3, equal to the count, then adds
    // exactly one row.
    grid.SetRowCount(3);
    grid.SetCells(0, 3, "r3");
    EXPECT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(grid.GetCells(0, 3), "r3");

    // A negative row means row 0 once rows exist, so no row is added.
    grid.SetCells(1, -7, "first");
    EXPECT_EQ(grid.GetCells(1, 0), "first");
    EXPECT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(grid.model()->rowCount(), 4);
}

TEST(VirtualGrid, CellsHaveSafeBoundsAndAreCreatedOnFirstWrite)
{
    TVirtualGrid grid; // a hidden result table: no columns, TotalColCount 0
    ASSERT_EQ(grid.TotalColCount(), 0);
    grid.SetCells(0, 0, "a");
    grid.SetCells(1, 0, "b"); // lengthens the row's single cell to two
    // A row of two cells written at column 4 grows to five, and columns 2 and 3 read as empty.
    grid.SetCells(4, 0, "e");
    grid.SetCells(-1, 0, "ignored");
    EXPECT_EQ(grid.GetCells(0, 0), "a");
    EXPECT_EQ(grid.GetCells(1, 0), "b");
    EXPECT_EQ(grid.GetCells(3, 0), "");
    EXPECT_EQ(grid.GetCells(4, 0), "e");
    EXPECT_EQ(grid.GetCells(5, 0), "");
    EXPECT_EQ(grid.GetCells(-1, 0), "");
    EXPECT_EQ(grid.GetStringAtNode(QModelIndex(), 0), "");
    EXPECT_EQ(grid.GetImageAtNode(QModelIndex()), -1);

    grid.SetRowCount(2); // row 1 has no cells yet
    EXPECT_EQ(grid.GetCells(0, 1), "");
    // A row that exists without cells reports image 0, whereas -1 above meant there was no row at
    // all.
    EXPECT_EQ(grid.GetImage(1), 0);
}

TEST(VirtualGrid, ColumnCountNeverLowersTotalColCountAndClearKeepsColumns)
{
    TVirtualGrid grid;
    // Lowering the column count shrinks the shown columns, but TotalColCount keeps the highest
    // count set, 5.
    grid.SetColCount(5);
    grid.SetColCount(2);
    EXPECT_EQ(grid.GetColCount(), 2);
    EXPECT_EQ(grid.model()->columnCount(), 2);
    EXPECT_EQ(grid.TotalColCount(), 5);

    grid.SetCells(0, 1, "x");
    // Clear removes the rows only; both column counts stay.
    grid.Clear();
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.GetColCount(), 2);
    EXPECT_EQ(grid.TotalColCount(), 5);
}

TEST(VirtualGrid, InsertAndRemoveRowsOnAGridOfThreeRows)
{
    struct Case {
        const char* name;
        std::function<void(TVirtualGrid&)> change;
        std::vector<std::string> rows;
    };
    // Each case starts from rows a, b, c. InsertRows inserts after the given row, and a row equal
    // to the count appends, while a row past the count does nothing. RemoveRows stops at the last
    // row, so removing 5 from row 1 leaves only "a".
    const std::vector<Case> cases = {
        {"insert after row 0", [](auto& g) { g.InsertRows(0, 2); }, {"a", "", "", "b", "c"}},
        {"insert after row 1", [](auto& g) { g.InsertRows(1, 1); }, {"a", "b", "", "c"}},
        {"insert after the last row", [](auto& g) { g.InsertRows(2, 1); }, {"a", "b", "c", ""}},
        {"insert at the count appends", [](auto& g) { g.InsertRows(3, 1); }, {"a", "b", "c", ""}},
        {"insert past the count", [](auto& g) { g.InsertRows(4, 1); }, {"a", "b", "c"}},
        {"remove more than there are", [](auto& g) { g.RemoveRows(1, 5); }, {"a"}},
        {"remove one in the middle", [](auto& g) { g.RemoveRows(1, 1); }, {"a", "c"}},
        {"remove at the count", [](auto& g) { g.RemoveRows(3, 1); }, {"a", "b", "c"}},
        {"remove past the count", [](auto& g) { g.RemoveRows(4, 1); }, {"a", "b", "c"}},
        {"row count lowered", [](auto& g) { g.SetRowCount(1); }, {"a"}},
        {"row count raised", [](auto& g) { g.SetRowCount(4); }, {"a", "b", "c", ""}},
    };
    for (const Case& c : cases) {
        ShownGrid shown(1);
        TVirtualGrid& grid = shown.grid;
        grid.SetCells(0, 0, "a");
        grid.SetCells(0, 1, "b");
        grid.SetCells(0, 2, "c");
        c.change(grid);
        // The model and the row interface must agree after each change, which only holds if the
        // model announced it.
        EXPECT_EQ(ShownColumn(grid, 0), c.rows) << c.name;
        EXPECT_EQ(Column0(grid), c.rows) << c.name;
    }
}

TEST(VirtualGrid, ImagesComeFromTheFormsHookAndImageList)
{
    ShownGrid shown(2);
    TVirtualGrid& grid = shown.grid;
    QPixmap red(8, 8), blue(8, 8);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    // Two icons, so only image indexes 0 and 1 show anything.
    const QList<QIcon> images{QIcon(red), QIcon(blue)};

    grid.SetCells(0, 0, "t");
    grid.SetImage(0, 1);
    // Setting an image locates row 1 and adds it; index 7 lies outside the two-icon list.
    grid.SetImage(1, 7);
    EXPECT_EQ(grid.GetImage(0), 1);
    EXPECT_EQ(grid.GetImageAtNode(grid.GetNodeAtIndex(1)), 7);
    const QModelIndex cell = grid.model()->index(0, 0);
    EXPECT_FALSE(cell.data(Qt::DecorationRole).isValid()) << "no images without a hook";

    grid.SetImages(images);
    // Images appear only through this hook. Here it returns the stored index, so row 0 (index 1)
    // shows the blue icon, compared by cacheKey.
    grid.OnGetImageIndex = [&grid](const QModelIndex& node) { return grid.GetImageAtNode(node); };
    EXPECT_EQ(cell.data(Qt::DecorationRole).value<QIcon>().cacheKey(), images[1].cacheKey());
    EXPECT_FALSE(grid.model()->index(0, 1).data(Qt::DecorationRole).isValid())
        << "only the main column shows the image";
    EXPECT_FALSE(grid.model()->index(1, 0).data(Qt::DecorationRole).isValid())
        << "an image index outside the list shows none";
}

TEST(VirtualGrid, CheckBoxesSitInTheMainColumnAndSetCheckedRaisesNoEvent)
{
    ShownGrid shown(3);
    TVirtualGrid& grid = shown.grid;
    int userToggles = 0;
    grid.OnChecked = [&](const QModelIndex&) { ++userToggles; };

    grid.SetChecked(0, true); // without check support: nothing, not even a row
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_FALSE(grid.GetChecked(5));
    EXPECT_EQ(grid.GetRowCount(), 0);

    grid.SetCheckSupport(true);
    // Column 2 becomes the main column and holds the box, so its cells show no text while GetCells
    // still returns what was written.
    grid.SetMainColumn(2);
    const char* texts[] = {"c0", "c1", "c2"};
    for (int column = 0; column < 3; ++column)
        grid.SetCells(column, 0, texts[column]);
    grid.SetCells(0, 1, "second");
    const QAbstractItemModel* model = grid.model();
    EXPECT_EQ(ShownColumn(grid, 2), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(grid.GetCells(2, 0), "c2");
    EXPECT_EQ(model->index(0, 2).data(Qt::CheckStateRole), Qt::Unchecked);
    EXPECT_FALSE(model->index(0, 0).data(Qt::CheckStateRole).isValid());

    // Setting the state from code leaves OnChecked uncalled, so userToggles stays 0.
    grid.SetChecked(0, true);
    EXPECT_TRUE(grid.GetChecked(0));
    EXPECT_EQ(model->index(0, 2).data(Qt::CheckStateRole), Qt::Checked);
    EXPECT_EQ(userToggles, 0);

    // The user toggles row 1's box with the space bar.
    grid.setCurrentIndex(model->index(1, 2));
    // The space bar toggles the box of the current row and calls OnChecked once; GetSelectedCheck
    // reads the focused row.
    PressKey(grid, Qt::Key_Space, " ");
    EXPECT_TRUE(grid.GetChecked(1));
    EXPECT_TRUE(grid.GetSelectedCheck());
    EXPECT_EQ(userToggles, 1);
}

TEST(VirtualGrid, FocusGettersAndSetIndex)
{
    ShownGrid shown(2);
    TVirtualGrid& grid = shown.grid;
    // With no rows, every focus getter returns its empty value: false, "" or -1.
    EXPECT_FALSE(grid.IsSelected());
    EXPECT_EQ(grid.GetSelected(0), "");
    EXPECT_EQ(grid.GetSelectedImage(), -1);
    EXPECT_EQ(grid.GetIndex(), -1);
    EXPECT_FALSE(grid.GetSelectedCheck());

    grid.SetIndex(0); // no rows: nothing
    EXPECT_FALSE(grid.IsSelected());
    grid.SetCells(0, 0, "zero");
    grid.SetCells(1, 1, "one");
    grid.SetImage(1, 3);
    grid.SetIndex(5); // never adds rows
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_FALSE(grid.IsSelected());

    // Row 1 has text only in column 1, so GetSelected(0) is empty.
    grid.SetIndex(1);
    EXPECT_TRUE(grid.IsSelected());
    EXPECT_EQ(grid.GetIndex(), 1);
    EXPECT_EQ(grid.GetSelected(1), "one");
    EXPECT_EQ(grid.GetSelected(0), "");
    EXPECT_EQ(grid.GetSelectedImage(), 3);
    EXPECT_EQ(grid.currentIndex().row(), 1);
}

TEST(VirtualGrid, ChildRowsHangUnderTheirRow)
{
    ShownGrid shown(2);
    TVirtualGrid& grid = shown.grid;
    // The total column count goes past the two shown columns; a child still reads "" in column 3.
    grid.SetTotalColCount(3);
    grid.SetCells(0, 0, "parent");
    grid.AddChild(1, "first"); // locates row 1, adding it
    grid.AddChild(1, "second");
    EXPECT_EQ(grid.GetRowCount(), 2);

    const QModelIndex parent = grid.GetNodeAtIndex(1);
    ASSERT_EQ(grid.model()->rowCount(parent), 2);
    const QModelIndex child = grid.model()->index(1, 0, parent);
    EXPECT_EQ(grid.GetStringAtNode(child, 0), "second");
    EXPECT_EQ(grid.GetStringAtNode(child, 3), "");
    // A child with no image set reports 0, like a row without cells.
    EXPECT_EQ(grid.GetImageAtNode(child), 0);
    EXPECT_TRUE(grid.IsChild(child));
    EXPECT_FALSE(grid.IsChild(parent));
    EXPECT_FALSE(grid.IsChild(QModelIndex()));
    EXPECT_EQ(grid.GetParent(child), parent);
    EXPECT_FALSE(grid.GetParent(QModelIndex()).isValid());
    EXPECT_EQ(ShownColumn(grid, 0, parent), (std::vector<std::string>{"first", "second"}));

    grid.expand(parent);
    grid.setCurrentIndex(child);
    EXPECT_EQ(grid.GetIndex(), 1); // the index among its siblings
    EXPECT_EQ(grid.GetSelected(0), "second");
}

TEST(VirtualGrid, LockHoldsBackRowUpdatesUntilUnlockAndKeepsTheFocus)
{
    ShownGrid shown(2);
    TVirtualGrid& grid = shown.grid;
    QAbstractItemModel* model = grid.model();
    grid.SetCells(0, 0, "keep");
    grid.SetIndex(0);
    // Each kind of model signal is counted to show what the lock holds back and how it is
    // announced later.
    int inserts = 0, changes = 0, resets = 0;
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&] { ++changes; });
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });

    grid.Lock();
    grid.Lock(); // no nesting: the second Lock only raises the count again
    grid.SetCells(0, 0, "changed");
    for (int row = 1; row < 1000; ++row)
        grid.SetCells(1, row, std::to_string(row));
    grid.AddChild(5, "kid");
    grid.SetImage(7, 2);
    // Lock was taken twice, so one Unlock keeps it held: no signals yet, and the model still has
    // one row.
    grid.Unlock();
    EXPECT_EQ(inserts + changes, 0);
    EXPECT_EQ(model->rowCount(), 1); // the view still knows one row
    EXPECT_EQ(grid.GetRowCount(), 1000);
    grid.Unlock();

    // The final Unlock announces all the held changes as one rowsInserted and one dataChanged,
    // with no reset, and the focus stays on row 0.
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(model->rowCount(), 1000);
    EXPECT_EQ(model->index(999, 1).data().toString(), "999");
    EXPECT_EQ(model->rowCount(model->index(5, 0)), 1);
    EXPECT_EQ(model->index(0, 0).data().toString(), "changed");
    EXPECT_EQ(grid.GetIndex(), 0);

    grid.Unlock(); // an extra Unlock changes nothing
    grid.Lock();
    grid.SetCells(0, 1005, "tail"); // held back, then a removal announces it first
    // A removal while locked first announces the held rows, so the model count matches
    // GetRowCount: 1006 rows less 2 leaves 1004, with "tail" at row 1003.
    grid.RemoveRows(0, 2);
    EXPECT_EQ(model->rowCount(), grid.GetRowCount());
    grid.Unlock();
    EXPECT_EQ(model->rowCount(), 1004);
    EXPECT_EQ(model->index(1003, 0).data().toString(), "tail");
}

TEST(VirtualGrid, CompareTextFoldsOnlyTheLettersAToZ)
{
    struct Case {
        const char* left;
        const char* right;
        int sign;
    };
    // Only a to z are folded, to uppercase. "_x" against "a" compares 0x5F with 'A' (0x41) and is
    // greater; "Z" against "a" compares 'Z' with 'A'. Other bytes compare as they are: in é
    // against É, 0xA9 beats 0x89.
    const Case cases[] = {
        {"abc", "ABC", 0}, {"a", "Z", -1},
        {"Z", "a", 1},     {"10", "9", -1},
        {"_x", "a", 1},    {"ab", "abc", -1},
        {"", "a", -1},     {"\xC3\xA9", "\xC3\x89", 1}, // é and É are not folded
    };
    for (const Case& c : cases) {
        const int result = TVirtualGridModel::CompareText(c.left, c.right);
        // Only the sign of the result is specified, so it is reduced to -1, 0 or 1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.left << " vs " << c.right;
    }
}

TEST(VirtualGrid, HeaderClicksSortAscendingThenDescendingAndOnlyTheLeftButtonCounts)
{
    ShownGrid shown(2);
    TVirtualGrid& grid = shown.grid;
    // Row 1 gets no cells but exists, because row 2 is written after it.
    const char* rows[][2] = {{"b", "3"},  {nullptr, nullptr}, {"Z", "1"}, {"a", "2"},
                             {"10", "5"}, {"9", "4"},         {"B", "6"}};
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 2; ++column)
            if (rows[row][column])
                grid.SetCells(column, row, rows[row][column]);
    // Row 3 ("a") gets children y and then x, which the sort also puts in order.
    grid.AddChild(3, "y");
    grid.AddChild(3, "x");

    // A right click leaves the order as it was and sets no sort column.
    ClickHeader(grid, 0, Qt::RightButton);
    EXPECT_EQ(ShownColumn(grid, 0), (std::vector<std::string>{"b", "", "Z", "a", "10", "9", "B"}));
    EXPECT_EQ(grid.SortColumn(), -1);

    ClickHeader(grid, 0);
    // Rows without cells first, numbers as text, case of a to z ignored (b and B keep order).
    EXPECT_EQ(ShownColumn(grid, 0), (std::vector<std::string>{"", "10", "9", "a", "b", "B", "Z"}));
    EXPECT_EQ(ShownColumn(grid, 0, grid.model()->index(3, 0)),
              (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(grid.header()->sortIndicatorSection(), 0);
    EXPECT_EQ(grid.header()->sortIndicatorOrder(), Qt::AscendingOrder);

    ClickHeader(grid, 0);
    // Descending reverses the keys, but equal keys keep their order, so "b" still comes before
    // "B".
    EXPECT_EQ(ShownColumn(grid, 0), (std::vector<std::string>{"Z", "b", "B", "a", "9", "10", ""}));
    EXPECT_EQ(grid.header()->sortIndicatorOrder(), Qt::DescendingOrder);

    ClickHeader(grid, 1);
    // Sorting by column 1 puts the cell-less row first, and the numbers then follow as text.
    EXPECT_EQ(ShownColumn(grid, 1), (std::vector<std::string>{"", "1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(grid.SortColumn(), 1);
    EXPECT_EQ(grid.SortDirection(), Qt::AscendingOrder);
    EXPECT_EQ(grid.GetCells(0, 2), "a"); // the row interface follows the shown order
}

TEST(VirtualGrid, TypeAheadMatchesColumn0IgnoringCaseAndSkipsShorterTexts)
{
    ShownGrid shown(2);
    TVirtualGrid& grid = shown.grid;
    const char* rows[][2] = {{"al", ""}, {"beta", "alpha"}, {"alpine", ""}, {"alps", ""}};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 2; ++column)
            grid.SetCells(column, row, rows[row][column]);

    // The letters go to the grid, but type-ahead is off, so nothing gets selected.
    TypeLetters(grid, "ALP");
    EXPECT_FALSE(grid.IsSelected()) << "type-ahead is off until a form turns it on";

    grid.SetIncrementalSearch(true);
    ClickHeader(grid, 1); // sorted by column 1, searched by column 0 all the same
    // "al" is shorter than "ALP" and is skipped; "alpha" is in column 1, which is not searched.
    // The first match in shown order is "alpine".
    TypeLetters(grid, "ALP");
    ASSERT_TRUE(grid.IsSelected());
    EXPECT_EQ(grid.GetSelected(0), "alpine");
    // IncrementalSearch returns 0 for a match and non-zero otherwise: "alpine" starts with "ALPI",
    // while "al" in row 0 is too short for "ALP".
    EXPECT_EQ(grid.IncrementalSearch(grid.currentIndex(), "ALPI"), 0);
    EXPECT_NE(grid.IncrementalSearch(grid.GetNodeAtIndex(0), "ALP"), 0);
}

TEST(VirtualGrid, TypedTextGoesToOnNewTextAndTheGridKeepsNone)
{
    ShownGrid shown(2);
    TVirtualGrid& grid = shown.grid;
    grid.SetCells(1, 0, "old");
    struct Edit {
        int row = -1, column = -1;
        AnsiString text;
    } edit;
    grid.OnNewText = [&](const QModelIndex& node, int column, const AnsiString& text) {
        edit = {node.row(), column, text};
    };

    const auto typeIntoCell = [&grid](const QString& text) {
        grid.setCurrentIndex(grid.model()->index(0, 1));
        // F2 opens the cell editor, a QLineEdit under the viewport that starts with the cell's
        // text.
        PressKey(grid, Qt::Key_F2);
        auto* editor = grid.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), "old");
        editor->setText(text);
        PressKey(*editor, Qt::Key_Return, "\r");
        QApplication::processEvents(); // the delegate commits through a queued call
        // Destroys the closed editor, so that findChild on the next edit finds only the new one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    typeIntoCell("new");
    EXPECT_EQ(edit.row, 0);
    EXPECT_EQ(edit.column, 1);
    EXPECT_EQ(edit.text, "new");
    // The grid does not keep typed text; the cell keeps "old" and storing the new text is left to
    // the handler.
    EXPECT_EQ(grid.GetCells(1, 0), "old");

    grid.OnNewText = nullptr; // no handler: the text is dropped
    typeIntoCell("dropped");
    EXPECT_EQ(grid.GetCells(1, 0), "old");
}

TEST(VirtualGrid, FormsReplaceOnGetTextAndTheHeaderTakesTheThemeColour)
{
    ShownGrid shown(2);
    TVirtualGrid& grid = shown.grid;
    grid.SetCells(0, 0, "raw");
    // The hook replaces the text of column 0 only and hands the other columns to TextUpdater.
    grid.OnGetText = [&grid](const QModelIndex& node, int column) {
        if (column != 0)
            return grid.TextUpdater(node, column);
        AnsiString text = "<";
        text += grid.GetStringAtNode(node, 0);
        text += '>';
        return text;
    };
    grid.viewport()->update();
    // ShownColumn reads the model's data, which goes through the hook, so the raw text comes back
    // wrapped.
    EXPECT_EQ(ShownColumn(grid, 0), (std::vector<std::string>{"<raw>"}));

    QHeaderView* header = grid.header();
    // A point 4 pixels inside the right end of section 0 and 3 below the top, clear of the frame.
    const QPoint inside(header->sectionSize(0) - 4, 3);
    QPalette theme = header->palette();
    // Two colours show that the fill follows the palette's Button colour rather than a fixed one.
    for (const QColor colour : {QColor(Qt::magenta), QColor(Qt::cyan)}) {
        theme.setColor(QPalette::Button, colour);
        header->setPalette(theme);
        const QImage painted = header->grab().toImage();
        EXPECT_EQ(painted.pixel(inside), colour.rgb());
        // Framed like a raised button: light above, dark below.
        EXPECT_EQ(painted.pixel(inside.x(), 0), theme.color(QPalette::Light).rgb());
        EXPECT_EQ(painted.pixel(inside.x(), header->height() - 1),
                  theme.color(QPalette::Dark).rgb());
    }
}

namespace
{

// Catalog readers fill the model alone; the grid showing it follows the captions and the
// column layout they ask for.
TEST(VirtualGrid, TheGridFollowsTheCaptionsAndColumnLayoutOfItsModel)
{
    TVirtualGrid grid;
    TVirtualGridModel* model = grid.Model();
    model->SetColCount(4);
    model->SetCaption(1, "Domain");
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "Domain");
    // The hidden state is checked both ways, on the grid and on the model.
    for (bool hidden : {true, false}) {
        model->SetColumnHidden(2, hidden);
        EXPECT_EQ(grid.isColumnHidden(2), hidden);
        EXPECT_EQ(model->ColumnHidden(2), hidden);
    }
    model->SetColumnWidth(0, 123);
    EXPECT_EQ(grid.columnWidth(0), 123);
    // Only column 1 stretches; column 0 stays interactive.
    model->StretchColumn(1);
    EXPECT_EQ(grid.header()->sectionResizeMode(1), QHeaderView::Stretch);
    EXPECT_EQ(grid.header()->sectionResizeMode(0), QHeaderView::Interactive);
}

} // namespace
