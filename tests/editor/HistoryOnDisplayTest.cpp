/*
 * Drives the history viewer over a history file written in the default place. It covers the grid's
 * rows, the repeat toggle, the connection filter, copying, the remembered row count, and taking a
 * statement into the editor either over the selection or as a block of its own. Write adds entries
 * oldest first so they read back in the order given, and Column reads one grid column's texts.
 */
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

#include "SQLEditorWindowFixture.h"
#include "editor/THistoryFile.h"
#include "editor/T_dlgHistory.h"
#include "support/ScreenClick.h"

namespace
{

// The history viewer over a file the test wrote, as the user reads and picks from it.
class HistoryOnDisplay : public SQLEditorWindowFixture
{
  protected:
    void Write(const std::vector<THistoryFile::TEntry>& newestFirst)
    {
        const THistoryFile file(THistoryFile::DefaultPath());
        // Add appends and reading gives newest first, so adding in reverse makes the list read
        // back as passed in.
        for (auto entry = newestFirst.rbegin(); entry != newestFirst.rend(); ++entry)
            file.Add(*entry, 100);
    }

    static QStringList Column(const T_dlgHistory& dialog, int column)
    {
        const auto* grid = dialog.findChild<QTableWidget*>("VirtualGrid1");
        QStringList cells;
        for (int row = 0; row < grid->rowCount(); ++row)
            cells << grid->item(row, column)->text();
        return cells;
    }
};

} // namespace

TEST_F(HistoryOnDisplay, ShowsFiltersCopiesAndRemembersTheCount)
{
    Write({{40004, "a@x", "select 4"},
           {40003, "b@y", "select\n3"},
           {40002, "a@x", "select 4"},
           {40001, "a@x", "select 1"}});
    {
        T_dlgHistory dialog(nullptr);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "SQL statements history");
        EXPECT_EQ(dialog.TBXItemCounter->value(), 10);
        // Repeats are hidden at first, so the older "select 4" is missing, and the LF in
        // "select\n3" is shown as a space.
        EXPECT_EQ(Column(dialog, 2), QStringList({"select 4", "select 3", "select 1"}));
        dialog.TBXIdenticalVisibility->trigger();
        // All four entries once the toggle turns repeats on.
        EXPECT_EQ(Column(dialog, 2).size(), 4) << "repeats shown once the toggle is off";
        dialog.TBXItemFilter->setCurrentText("b@y");
        EXPECT_EQ(Column(dialog, 1), QStringList({"b@y"}));
        dialog.actCopyToClipboard->trigger();
        // The copy holds the stored LF, not the escape written in the file.
        EXPECT_EQ(QApplication::clipboard()->text(), "select\n3") << "line feeds as written";
        dialog.TBXItemFilter->setCurrentIndex(0);
        dialog.TBXItemCounter->setValue(2);
        EXPECT_EQ(Column(dialog, 2).size(), 2);
        dialog.reject();
    }
    // A new viewer, made after the first one closed.
    T_dlgHistory again(nullptr);
    EXPECT_EQ(again.TBXItemCounter->value(), 2) << "the next viewer starts at the last count";
}

// The statement's lines take the line end of the tab's text, whatever the history held.
TEST_F(HistoryOnDisplay, AStatementTakenFromTheHistoryReplacesTheSelection)
{
    Write({{40002, "a@x", "select 'two'"}, {40001, "a@x", "select\r\n'one'"}});
    OpenWindow();
    PutText("-- keep\nold", 1);
    window->Editor->setSelection(1, 0, 1, 3);
    // The viewer runs modally, so the picking is queued to run once its event loop has started.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<T_dlgHistory*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* grid = dialog->findChild<QTableWidget*>("VirtualGrid1");
        // Row 1 is the older statement, the one stored with CRLF.
        grid->setCurrentCell(1, 2);
        dialog->actUse->trigger();
    });
    window->actHistory->trigger();
    EXPECT_EQ(window->Editor->text(), "-- keep\nselect\n'one'");
}

// With nothing selected the statement is not glued to the word at the caret ("desc" +
// "select ..."): it goes in after the caret's statement, a blank line apart, and the caret on it.
TEST_F(HistoryOnDisplay, AStatementTakenFromTheHistoryGoesInAsABlockOfItsOwn)
{
    Write({{40001, "a@x", "select * from customers"}});
    OpenWindow();
    Type("desc");
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<T_dlgHistory*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* grid = dialog->findChild<QTableWidget*>("VirtualGrid1");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        const QPoint cell = grid->visualItemRect(grid->item(0, 2)).center();
        ScreenClick::DoubleClickAt(grid->viewport(), cell);
        // Closes a viewer the double-click left open, so the modal loop ends and the test goes on.
        if (dialog->isVisible())
            dialog->reject();
    });
    auto* bar = window->findChild<QToolBar*>("TBXToolbarExecution");
    ASSERT_NE(bar, nullptr);
    ScreenClick::Click(bar->widgetForAction(window->actHistory));
    EXPECT_EQ(window->Editor->text().toStdString(), "desc\n\nselect * from customers");
    int line = 0;
    int index = 0;
    window->Editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);
    // BlockStart and BlockEnd are 3 while the caret's line is 2, so they count lines from one.
    EXPECT_EQ(window->BlockStart, 3) << "the block Execute runs is the statement alone";
    EXPECT_EQ(window->BlockEnd, 3);
}
