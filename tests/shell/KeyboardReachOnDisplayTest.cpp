// Every window reached and left by the keyboard alone, as a user without a mouse works: keys
// go to the control that holds the keyboard, and the test follows where the keyboard goes.
// Tab walks a window's controls; a control that keeps Tab (an SQL text, a grid) is left with F6
// in the main window, which goes round its panes and bars, and with Ctrl+Tab in a dialog.

#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ShownWorkbenchFixture.h"
#include "browser/T_BaseDialogForm.h"
#include "browser/T_dlgAddColumn.h"
#include "browser/T_dlgAddConstraint.h"
#include "browser/T_dlgAddIndex.h"
#include "browser/T_dlgAddTable.h"
#include "browser/T_dlgRename.h"
#include "browser/T_dlgSequence.h"
#include "browser/T_dlgView.h"
#include "childwin/TSynEdit.h"
#include "core/ui/T_ConnectForm.h"
#include "support/KeyboardWalk.h"

using namespace KeyboardWalk;

namespace
{
bool InChildWindow(const QWidget* widget)
{
    for (const QWidget* around = widget; around; around = around->parentWidget())
        if (qobject_cast<const QMdiSubWindow*>(around))
            return true;
    return false;
}

// Walks forward (Tab, and the leaving key) and back (Shift+Tab, and the leaving key's reverse):
// each way reaches every control wanted, leaves each, and comes back to where it started.
void ExpectWalked(const char* where, const QSet<QWidget*>& wanted, QKeyCombination leave,
                  QKeyCombination leaveBack, bool severalRounds)
{
    ASSERT_FALSE(wanted.isEmpty()) << where;
    const TWatched watched = Watched(wanted);
    const int steps = 4 * int(wanted.size()) + 20;
    const struct {
        QKeyCombination Tab, Untab, Leave;
    } ways[] = {{Qt::Key_Tab, Qt::SHIFT | Qt::Key_Backtab, leave},
                {Qt::SHIFT | Qt::Key_Backtab, Qt::Key_Tab, leaveBack}};
    for (const auto& [tab, untab, leaving] : ways) {
        SCOPED_TRACE(QKeySequence(tab).toString().toStdString());
        const QPointer<QWidget> start = Holder();
        ASSERT_TRUE(start) << where << ": nothing holds the keyboard";
        const TWalk walk = Walk(tab, untab, leaving, wanted, steps, severalRounds);
        EXPECT_EQ(Missed(walk, watched).join("\n").toStdString(), "")
            << where << ": controls the keyboard never reached";
        EXPECT_EQ(walk.Kept.join("\n").toStdString(), "")
            << where << ": controls only the mouse leaves";
        EXPECT_TRUE(walk.CameBack)
            << where << ": the keyboard never came back to " << NameOf(start).toStdString();
        if (::testing::Test::HasFailure())
            std::cout << where << ", the way the keyboard went:\n  "
                      << walk.Path.join("\n  ").toStdString() << "\n";
    }
}

class KeyboardReachOnDisplayTest : public ShownWorkbenchFixture
{
  protected:
    // The controls of the main window's own (its bars and boxes) and of the child window.
    QSet<QWidget*> MainAnd(QWidget* child) const
    {
        // The window bar refills itself once the events of the last step are handled.
        QApplication::processEvents();
        return Controls(form.get(), [child](QWidget* control) {
            return child->isAncestorOf(control) || !InChildWindow(control);
        });
    }
};
} // namespace

// The SQL editor with a result: from the text, F6 reaches the file tabs, Execute, the results
// bar and the grid, then the main window's bars and boxes, and comes back to the text; Tab walks
// the controls of each, and Shift+Tab with Shift+F6 walks them the other way.
TEST_F(KeyboardReachOnDisplayTest, TheSqlEditorIsWalkedFromItsTextToItsGridAndBarsAndBack)
{
    ASSERT_NO_FATAL_FAILURE(OpenWorkbench("keys_sql_editor"));
    if (!firebird)
        return;
    ASSERT_TRUE(qobject_cast<TSynEdit*>(Holder())) << NameOf(Holder()).toStdString();
    ASSERT_NO_FATAL_FAILURE(RunInEditor("select * from ITEMS", 2));
    ASSERT_TRUE(qobject_cast<TSynEdit*>(Holder())) << NameOf(Holder()).toStdString();
    ExpectWalked("SQL editor", MainAnd(editor), Qt::Key_F6, Qt::SHIFT | Qt::Key_F6, true);
}

// The tables window, reached from the SQL editor with Ctrl+F6: its list, tabs, grids and bars,
// and the main window's, by Tab and F6 and back.
TEST_F(KeyboardReachOnDisplayTest, TheTablesWindowIsWalkedByTabAndF6)
{
    ASSERT_NO_FATAL_FAILURE(OpenWorkbench("keys_tables"));
    if (!firebird)
        return;
    Press(Qt::CTRL | Qt::Key_F6);
    ASSERT_EQ(form->MDIArea()->activeSubWindow(), tables);
    ASSERT_TRUE(tables->isAncestorOf(Holder())) << NameOf(Holder()).toStdString();
    ExpectWalked("tables window", MainAnd(tables), Qt::Key_F6, Qt::SHIFT | Qt::Key_F6, true);
    Press(Qt::CTRL | Qt::SHIFT | Qt::Key_F6);
    EXPECT_EQ(form->MDIArea()->activeSubWindow(), editor);
}

// The connect dialog for a server with a port and for a database file (with its browse
// button): Tab reaches every control, the list of recent connections too, and comes round.
TEST_F(KeyboardReachOnDisplayTest, TheConnectDialogIsWalkedByTab)
{
    Start();
    for (const char* engine : {"PostgreSQL", "Firebird/Interbase"}) {
        SCOPED_TRACE(engine);
        T_ConnectForm dialog(form.get());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The engine chosen in its list, looked for by its first letter.
        auto* engines = dialog.findChild<QComboBox*>("cbType");
        Press(Qt::ALT | Qt::Key_E);
        Press(Qt::Key(QChar(engine[0]).unicode()));
        Press(Qt::Key_Return);
        ASSERT_EQ(engines->currentText().toStdString(), engine);
        ExpectWalked("connect dialog", Controls(&dialog, [](QWidget*) { return true; }),
                     Qt::CTRL | Qt::Key_Tab, Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, false);
        dialog.reject();
    }
}

// A DDL dialog opens with the keyboard in its first field (Column properties in the column's
// name, the table's being fixed); Tab reaches its buttons after its fields, and every control,
// a grid or an SQL text left with Ctrl+Tab.
TEST_F(KeyboardReachOnDisplayTest, ADdlDialogOpensInItsFirstFieldAndIsWalkedByTab)
{
    ASSERT_NO_FATAL_FAILURE(OpenWorkbench("keys_ddl_dialogs"));
    if (!firebird)
        return;
    TManagedConnection* connection = TDatabaseManager::Instance()->GetCurrent();
    QWidget* owner = form.get();
    const std::pair<const char*, std::function<T_BaseDialogForm*()>> dialogs[] = {
        {"edtColumnName", [&] { return new T_dlgAddColumn(owner, "ITEMS", connection); }},
        {"edtName", [&] { return new T_dlgAddTable(owner, connection); }},
        {"cbCreate", [&] { return new T_dlgAddIndex(owner, "ITEMS", connection); }},
        {"cbType", [&] { return new T_dlgAddConstraint(owner, "ITEMS", connection); }},
        {"edtName", [&] { return new T_dlgView(owner, connection); }},
        {"edtName", [&] { return new T_dlgSequence(owner, connection); }},
        {"edtNewName",
         [&] { return new T_dlgRename(owner, TRenameMode::Column, "NAME", "ITEMS", connection); }},
    };
    for (const auto& [first, make] : dialogs) {
        std::unique_ptr<T_BaseDialogForm> dialog(make());
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog.get(); }));
        QWidget* focused = Holder();
        ASSERT_TRUE(focused);
        EXPECT_EQ(focused->objectName().toStdString(), first) << NameOf(focused).toStdString();
        // Tab from the first field passes every field before it meets a button.
        QWidget* buttons = dialog->findChild<QWidget*>("btnExecute")->parentWidget();
        bool buttonsMet = false;
        for (int step = 0; step < 60 && !buttonsMet; ++step) {
            QWidget* at = Holder();
            Press(Qt::Key_Tab);
            if (Holder() == at)
                Press(Qt::CTRL | Qt::Key_Tab);
            buttonsMet =
                qobject_cast<QPushButton*>(Holder()) && Holder()->parentWidget() == buttons;
            if (!buttonsMet) {
                EXPECT_NE(Holder(), focused) << "Tab came round without meeting a button";
            }
        }
        EXPECT_TRUE(buttonsMet) << "Tab never reached the buttons";
        ExpectWalked(dialog->windowTitle().toStdString().c_str(),
                     Controls(dialog.get(), [](QWidget*) { return true; }), Qt::CTRL | Qt::Key_Tab,
                     Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, false);
        dialog->reject();
    }
}

namespace
{
// The entries of the menu the call opens (a menu that holds the program until it closes is
// read and closed from the event loop); empty when none opens.
QStringList MenuOpenedBy(const std::function<void()>& open)
{
    QStringList entries;
    bool done = false;
    std::function<void(int)> look = [&](int tries) {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* entry : menu->actions())
                if (entry->isVisible() && !entry->isSeparator())
                    entries << entry->text();
            menu->close();
            done = true;
        } else if (tries > 0) {
            QTimer::singleShot(10, [&look, tries] { look(tries - 1); });
        } else {
            done = true;
        }
    };
    QTimer::singleShot(0, [&look] { look(300); });
    open();
    EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }));
    return entries;
}

// Where the right button opens a control's menu: on its viewport for a list, grid or editor.
QWidget* PointedPart(QWidget* control)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(control);
    return area ? area->viewport() : control;
}
} // namespace

// The menus of the main window by the keyboard: Alt with the first menu's letter opens it,
// Right goes from menu to menu round the bar, Down reaches every entry of each.
TEST_F(KeyboardReachOnDisplayTest, TheMainMenusAreWalkedByAltAndTheArrowKeys)
{
    ASSERT_NO_FATAL_FAILURE(OpenWorkbench("keys_menus"));
    if (!firebird)
        return;
    QStringList titles;
    for (QAction* title : form->menuBar()->actions())
        if (title->menu() && title->isVisible())
            titles << title->menu()->title();
    Press(Qt::ALT | Qt::Key_S);
    QStringList opened;
    for (int step = 0; step <= titles.size(); ++step) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu) << "no menu open after " << opened.join(", ").toStdString();
        if (opened.contains(menu->title()))
            break;
        opened << menu->title();
        SCOPED_TRACE(menu->title().toStdString());
        QSet<QAction*> entries;
        for (QAction* entry : menu->actions())
            if (entry->isVisible() && entry->isEnabled() && !entry->isSeparator())
                entries.insert(entry);
        QSet<QAction*> reached;
        for (qsizetype down = 0; down < 2 * menu->actions().size() && reached != entries; ++down) {
            Press(Qt::Key_Down);
            reached.insert(menu->activeAction());
        }
        for (QAction* entry : entries)
            EXPECT_TRUE(reached.contains(entry)) << entry->text().toStdString();
        // Right on an entry with a menu of its own would open that one.
        if (menu->activeAction() && menu->activeAction()->menu())
            Press(Qt::Key_Down);
        Press(Qt::Key_Right);
    }
    EXPECT_EQ(opened, titles);
    Press(Qt::Key_Escape);
    Press(Qt::Key_Escape);
}

// Shift+F10 opens the context menu where the Menu key does: the one the right button opens on
// the control holding the keyboard, in the SQL editor (its text, file tabs and grid) and in the
// tables window (its list and data grid).
TEST_F(KeyboardReachOnDisplayTest, ShiftF10OpensTheContextMenuOfTheControlHoldingTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(OpenWorkbench("keys_context_menus"));
    if (!firebird)
        return;
    ASSERT_NO_FATAL_FAILURE(RunInEditor("select * from ITEMS", 2));
    const std::pair<QMdiSubWindow*, QWidget*> places[] = {
        {editor, editor->Editor},
        {editor, editor->TabSet},
        {editor, editor->findChild<QWidget*>("DBGrid")},
        {tables, tables->ui->TablesList},
        {tables, tables->ui->DBGrid}};
    for (const auto& [window, control] : places) {
        SCOPED_TRACE(NameOf(control).toStdString());
        for (int step = 0; step < 4 && form->MDIArea()->activeSubWindow() != window; ++step)
            Press(Qt::CTRL | Qt::Key_F6);
        for (int step = 0; step < 30 && Holder() != control; ++step)
            Press(Qt::Key_F6);
        ASSERT_EQ(Holder(), control) << "F6 did not reach it";
        const QStringList byKey = MenuOpenedBy([] { Press(Qt::SHIFT | Qt::Key_F10); });
        EXPECT_FALSE(byKey.isEmpty()) << "Shift+F10 opened no menu";
        QWidget* part = PointedPart(control);
        const QPoint at = part->mapTo(form.get(), part->rect().center());
        const QStringList byMouse =
            MenuOpenedBy([&] { QTest::mousePress(form->windowHandle(), Qt::RightButton, {}, at); });
        QTest::mouseRelease(form->windowHandle(), Qt::RightButton, {}, at);
        EXPECT_EQ(byKey, byMouse);
        // A window manager gives the keyboard back to the window once a menu closes; the
        // offscreen platform leaves it with the menu's window.
        if (QApplication::activeWindow() != form.get())
            QApplication::setActiveWindow(form.get());
    }
}
