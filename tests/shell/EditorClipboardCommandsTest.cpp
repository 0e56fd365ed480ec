// The editor windows carry the main window's Cut and Paste on their Edit toolbar and context
// menu, between Copy and its neighbours, and those entries move text through the clipboard.
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "MainFormFixture.h"
#include "browser/T_ChildTables.h"
#include "childwin/TSynEdit.h"
#include "core/access/Connect.h"
#include "core/access/IBaseConnection.h"
#include "core/grid/VirtualGrid.h"
#include "editor/T_ChildSQL.h"
#include "support/TestServers.h"
#include "ui_T_ChildTables.h"

namespace
{

class EditorClipboardCommandsTest : public MainFormFixture
{
  protected:
    T_ChildSQL* OpenEditor(const TConnectParams& server)
    {
        TChildFactories::Register(ChildKind::SQL, NewChildSQL);
        Start();
        form->show();
        // The connect is set up only after the start, so it is what the Connect action runs; it
        // captures server by reference, which outlives the call.
        ConnectAction = [&] {
            ServerType found = stype::None;
            OpenConnection(ctype::Firebird, server.User, server.Password, server.Server, 0,
                           server.Database, found, server.Port);
        };
        form->findChild<QAction*>("actConnect")->trigger();
        form->findChild<QAction*>("actSQL")->trigger();
        // QList::value gives null when no window was made, which callers check.
        return qobject_cast<T_ChildSQL*>(form->MDIArea()->subWindowList().value(0));
    }

    static QToolBar* EditBar(T_ChildSQL* window)
    {
        return window->findChild<QToolBar*>("TBXToolbarEdit");
    }

    // The captions of a bar or menu in order, "-" for a separator.
    static QStringList Captions(const QList<QAction*>& actions)
    {
        // Only the first seven entries are compared; entries after Select All are not checked.
        QStringList captions;
        for (const QAction* action : actions)
            captions << (action->isSeparator() ? "-" : action->text());
        return captions;
    }
};

} // namespace

TEST_F(EditorClipboardCommandsTest, CutAndPasteSitOnTheEditToolbarAndTheContextMenu)
{
    QDB_NEED(server, TestServers::NewFirebirdDatabase("clipboard_entries"));
    T_ChildSQL* window = OpenEditor(server);
    ASSERT_TRUE(window);
    const QStringList bar = Captions(EditBar(window)->actions());
    EXPECT_EQ(bar.mid(0, 7),
              (QStringList{"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "Select All"}));
    const QStringList menu = Captions(window->findChild<QMenu*>("TBXPopupMenu")->actions());
    EXPECT_EQ(menu.mid(0, 7),
              (QStringList{"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "Select All"}));

    // Positions 3 and 5 are Cut and Paste in the captions checked above.
    QAction* cut = EditBar(window)->actions().at(3);
    QAction* paste = EditBar(window)->actions().at(5);
    EXPECT_EQ(cut->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    EXPECT_EQ(paste->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    EXPECT_EQ(cut->toolTip(), "Cut (Ctrl+X)");
    EXPECT_EQ(cut->statusTip(), "Cut the selection and put it on the Clipboard");
    EXPECT_EQ(paste->toolTip(), "Paste (Ctrl+V)");
    EXPECT_EQ(paste->statusTip(), "Insert Clipboard contents");
    // The menu holds the same QAction objects as the bar, so shortcuts and tips are shared.
    EXPECT_EQ(window->findChild<QMenu*>("TBXPopupMenu")->actions().at(3), cut);
    EXPECT_EQ(window->findChild<QMenu*>("TBXPopupMenu")->actions().at(5), paste);
}

TEST_F(EditorClipboardCommandsTest, TheToolbarButtonsCutAndPasteTheEditorsText)
{
    QDB_NEED(server, TestServers::NewFirebirdDatabase("clipboard_moves"));
    T_ChildSQL* window = OpenEditor(server);
    ASSERT_TRUE(window);
    // The main window must be active for the editor to take the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TSynEdit* editor = window->Editor;
    editor->setText("select name from people");
    editor->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }));
    // Cleared so the clipboard text can only come from the cut.
    QApplication::clipboard()->clear();

    // Each position's tool button is found through widgetForAction, so the click goes to the
    // button as drawn.
    auto button = [&](int position) {
        QAction* action = EditBar(window)->actions().at(position);
        return qobject_cast<QToolButton*>(EditBar(window)->widgetForAction(action));
    };
    editor->setSelection(0, 7, 0, 12); // "name "
    QTest::mouseClick(button(3), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "name ");
    EXPECT_EQ(editor->text(), "select from people");

    editor->setCursorPosition(0, editor->text().length());
    editor->insert(" ");
    // The cursor is put at the end again so the paste lands after the added space, giving "select
    // from people name ".
    editor->setCursorPosition(0, editor->text().length());
    QTest::mouseClick(button(5), Qt::LeftButton);
    EXPECT_EQ(editor->text(), "select from people name ");
    EXPECT_TRUE(editor->hasFocus()) << "the buttons leave the focus in the editor";
}

TEST_F(EditorClipboardCommandsTest, CtrlCAndTheEditMenusCopyTakeTheResultsGridsSelectedCells)
{
    QDB_NEED(server, TestServers::NewFirebirdDatabase("clipboard_grid"));
    T_ChildSQL* window = OpenEditor(server);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    window->Editor->setText("select 'a b' as x, cast(null as varchar(5)) as y, 7 as z "
                            "from rdb$database");
    window->Editor->setFocus();
    // Ctrl+E in the editor fills the results grid here; the row count checks that it did.
    QTest::keyClick(window->Editor, Qt::Key_E, Qt::ControlModifier);
    auto* grid = window->findChild<QTableView*>("DBGrid");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    const auto click = [grid](int column, Qt::KeyboardModifiers keys) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, keys,
                          grid->visualRect(grid->model()->index(0, column)).center());
    };
    click(0, Qt::NoModifier);
    // A click on the first cell and a shift-click on the third select all three cells of the row.
    click(2, Qt::ShiftModifier);
    ASSERT_TRUE(grid->hasFocus());

    // Text set beforehand, so a copy that did nothing fails the check.
    QApplication::clipboard()->setText("before");
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // Cells are joined by tabs, and the null middle cell copies as empty, hence two tabs between
    // "a b" and 7.
    EXPECT_EQ(QApplication::clipboard()->text(), "a b\t\t7");

    click(2, Qt::NoModifier);
    // The main window's Edit Copy takes the grid's selection too: only the third cell, "7".
    form->findChild<QAction*>("EditCopyAct")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "7");
}

// The tables window's own Ctrl+C and Ctrl+V inside the main window: the grid copies its
// selected cells, a cell open for editing copies and takes text, and nothing is ambiguous
// with the main window's Edit commands.
TEST_F(EditorClipboardCommandsTest, TheTablesWindowsCtrlCAndCtrlVReachTheGridAndItsOpenCell)
{
    QDB_NEED(server, TestServers::NewFirebirdDatabase("clipboard_tables"));
    TChildFactories::Register(ChildKind::Tables, CreateChildTables);
    // Opened here only for its connect; the tables window is what is tested.
    ASSERT_TRUE(OpenEditor(server));
    auto connection = TDatabaseManager::Instance()->GetConnection();
    connection->Execute("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
    connection->Execute("INSERT INTO T VALUES (1, 'one')");
    connection->Execute("INSERT INTO T VALUES (2, 'two')");
    // Committed if a transaction is open, so the tables window sees the two rows.
    if (connection->InTransaction())
        connection->Commit();
    form->findChild<QAction*>("actTables")->trigger();
    auto* tables = qobject_cast<T_ChildTables*>(
        form->MDIArea()->subWindowList(QMdiArea::CreationOrder).last());
    ASSERT_TRUE(tables);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TVirtualGrid* list = tables->ui->TablesList;
    // The table list is searched by name and T is selected, which loads its rows into the grid.
    for (int row = 0; row < list->GetRowCount(); ++row)
        if (list->GetCells(0, row) == "T")
            list->SetIndex(row);
    QTableView* grid = tables->ui->DBGrid;
    ASSERT_EQ(grid->model()->rowCount(), 2);
    const auto cell = [grid](int row, int column) {
        return grid->visualRect(grid->model()->index(row, column)).center();
    };
    // The row order is not assumed: the row whose NAME is "one" is found first.
    const int nameRow = grid->model()->index(0, 1).data().toString() == "one" ? 0 : 1;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(nameRow, 0));
    // ID and NAME of that row are selected, so the copy gives "1\tone".
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, cell(nameRow, 1));
    QApplication::clipboard()->setText("before");
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "1\tone");

    // F2 is the main window's Connect: a double click opens the cell.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell(nameRow, 1));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the cell opens for editing";
    editor->deselect();
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    // With nothing selected in the open cell, Ctrl+C leaves the grid's earlier copy on the
    // clipboard.
    EXPECT_EQ(QApplication::clipboard()->text(), "1\tone") << "nothing selected copies nothing";
    editor->setSelection(0, 2);
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    // Columns 0 to 2 of "one" give "on".
    EXPECT_EQ(QApplication::clipboard()->text(), "on");

    QApplication::clipboard()->setText("pasted");
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "pasted");
    // Return ends the edit and hands the pasted text to the grid's model.
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->model()->index(nameRow, 1).data().toString(), "pasted");
    // Cancels the update the edit left pending.
    tables->actCancelUpdates->trigger();
}
