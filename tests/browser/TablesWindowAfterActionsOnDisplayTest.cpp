// The tables window after its own actions, on the real servers, clicked as a user clicks:
// the key pictures of the columns stay right while indexes and constraints come and go, and
// the data grid, the columns and the list show what truncating, adding a column and creating
// a view changed, at once.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "TablesServerFixture.h"
#include "browser/TModalRunner.h"
#include "browser/TTablesActions.h"
#include "browser/T_ChildTables.h"
#include "browser/T_dlgAddColumn.h"
#include "browser/T_dlgAddConstraint.h"
#include "browser/T_dlgAddIndex.h"
#include "browser/T_dlgAddTable.h"
#include "browser/T_dlgRename.h"
#include "browser/T_dlgSQLPreview.h"
#include "browser/T_dlgSequence.h"
#include "browser/T_dlgView.h"
#include "childwin/TDataGridProxy.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TSynEdit.h"
#include "core/TScopeExit.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"
#include "dialects/IdentifierQuoting.h"
#include "support/ScreenClick.h"
#include "ui_T_ChildTables.h"
#include "ui_T_dlgAddColumn.h"
#include "ui_T_dlgAddConstraint.h"
#include "ui_T_dlgAddIndex.h"
#include "ui_T_dlgAddTable.h"
#include "ui_T_dlgRename.h"
#include "ui_T_dlgView.h"

namespace
{

// Each test gets the tables window opened on the fixture's schema with t_child selected. The test
// drives it with ScreenClick as a user would, fills the next modal dialog through the runner
// installed on TModalRunner, and scripts the window's questions through prompt.
class TablesWindowAfterActionsOnDisplayTest : public TablesServerFixture
{
  protected:
    void SetUp() override
    {
        TablesServerFixture::SetUp();
        // When the base SetUp skipped the test or failed fatally, window stays empty; gtest then
        // does not run the test body, so no test reaches a null window.
        if (IsSkipped() || HasFatalFailure())
            return;
        window.reset(OpenWindow());
        // The window asks its questions through this prompt, the same object the tests load with
        // Answers and Choices, so it must be set before the first click.
        window->Prompt = prompt;
        window->resize(1100, 760);
        window->show();
        // Clicks land only on an exposed window, so the first click waits for the window to be
        // exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Clicking t_child loads its details; the wait below holds until the columns grid lists
        // its three columns (id, pid, name).
        ASSERT_NO_FATAL_FAILURE(ClickRow(window->ui->TablesList, N("t_child")));
        ASSERT_TRUE(QTest::qWaitFor([this] { return Columns()->GetRowCount() == 3; }));
    }
    void TearDown() override
    {
        // The runner installed by WorkNextDialog captures this. Clearing it first keeps a later
        // dialog from reaching a destroyed fixture.
        TModalRunner::SetRunner({});
        // The window is destroyed before the base TearDown, since it works on the fixture's
        // connection and schema.
        window.reset();
        TablesServerFixture::TearDown();
    }

    TVirtualGrid* Columns() const { return window->ui->ColumnsGrid; }
    TTablesActions& Actions() const { return *window->Actions; }

    // Compares column 0 exactly, so callers pass names as the server stores them, through N.
    // Returns -1 when no row matches.
    static int RowOf(TVirtualGrid* grid, const AnsiString& name)
    {
        for (int row = 0; row < grid->GetRowCount(); ++row)
            if (grid->GetCells(0, row) == name)
                return row;
        return -1;
    }
    // For a missing name RowOf gives -1, which yields an invalid index; tests that need the cell
    // check isValid.
    static QModelIndex NodeOf(TVirtualGrid* grid, const AnsiString& name, int column = 0)
    {
        return grid->model()->index(RowOf(grid, name), column);
    }
    static void ClickRow(TVirtualGrid* grid, const AnsiString& name)
    {
        ScreenClick::ClickItem(grid, NodeOf(grid, name));
    }
    static QString Text(const AnsiString& text) { return QString::fromStdString(text); }

    // The key pictures of id, pid and name as the columns tab paints them.
    std::vector<QImage> KeyPictures()
    {
        // ASSERT macros need a void function, so this function, which returns a vector, uses the
        // EXPECT form. The columns tab is made current so the pictures read are the ones painted
        // there.
        EXPECT_NO_FATAL_FAILURE(
            ScreenClick::ClickTab(window->ui->Indexes_Constraints, window->ui->TabColumns));
        std::vector<QImage> pictures;
        // The order id, pid, name gives the indexes 0, 1 and 2 that the tests compare.
        for (const char* column : {"id", "pid", "name"})
            pictures.push_back(ScreenClick::ShownPicture(Columns(), NodeOf(Columns(), N(column))));
        return pictures;
    }
    std::vector<int> KeyImages()
    {
        std::vector<int> images;
        // The image numbers as the grid holds them, in the same order; the tests expect 1 for a
        // primary key, 3 for a primary and foreign key, and 0 for neither.
        for (const char* column : {"id", "pid", "name"})
            images.push_back(Columns()->GetImage(RowOf(Columns(), N(column))));
        return images;
    }

    // The next dialog is worked by work, then executed.
    template <class Dialog> void WorkNextDialog(std::function<void(Dialog&)> work)
    {
        // The runner receives the next modal dialog. The reference dynamic_cast throws
        // std::bad_cast when that dialog is of another type.
        TModalRunner::SetRunner([this, work](QDialog& shown) {
            auto& dialog = dynamic_cast<Dialog&>(shown);
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            work(dialog);
            // After a fatal failure inside work the Execute click is skipped, so a half-filled
            // dialog is not run.
            if (!HasFatalFailure())
                ScreenClick::Click(dialog.template findChild<QPushButton*>("btnExecute"));
            // The dialog's result becomes the outcome of the modal run the action waits on.
            return dialog.result();
        });
    }

    void ClickButton(const char* bar, QAction* action)
    {
        ScreenClick::ClickButtonOf(window->findChild<QWidget*>(bar), action);
        // The text after the assertion is built only when it fails, and only then is errors
        // non-empty, so front() is read only when it exists.
        ASSERT_TRUE(errors.empty()) << errors.front();
    }

    // kind is the position of an entry in cbCreate. The runner is installed before the click
    // because the click opens the dialog modally.
    void CreateIndexOnName(int kind, const QString& name)
    {
        WorkNextDialog<T_dlgAddIndex>([kind, name](T_dlgAddIndex& dialog) {
            ASSERT_NO_FATAL_FAILURE(
                ScreenClick::Choose(dialog.ui->cbCreate, dialog.ui->cbCreate->itemText(kind)));
            QListWidget* columns = dialog.ui->SrcList;
            // MatchFixedString compares without case, so "name" also finds Firebird's NAME;
            // exactly one entry must match.
            const QList<QListWidgetItem*> found = columns->findItems("name", Qt::MatchFixedString);
            ASSERT_EQ(found.size(), 1);
            ASSERT_NO_FATAL_FAILURE(
                ScreenClick::ClickItem(columns, columns->indexFromItem(found.front())));
            ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(dialog.ui->IncludeBtn));
            ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->edtName, name));
        });
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::ClickTab(window->ui->Indexes_Constraints, window->ui->TabIndexes));
        ASSERT_NO_FATAL_FAILURE(ClickButton("IndexesGridBar", Actions().actCreateIndex));
    }

    QWidget* TablesBar() const { return window->findChild<QWidget*>("TBXToolbarTables"); }
    // The button of the list's toolbar that opens the menu of that caption; nullptr when none.
    QToolButton* MenuButton(const QString& caption) const
    {
        // Only actions with a menu and exactly this caption count. qobject_cast returns nullptr
        // when the button found is not a QToolButton.
        for (QAction* action : TablesBar()->actions())
            if (action->menu() && action->text() == caption)
                return qobject_cast<QToolButton*>(ScreenClick::ButtonOf(TablesBar(), action));
        return nullptr;
    }
    // An entry of a menu of the list's toolbar, as the user opens it.
    void ChooseFromBarMenu(const QString& menu, const QString& entry)
    {
        QToolButton* button = MenuButton(menu);
        ASSERT_TRUE(button) << menu.toStdString();
        // With MenuButtonPopup the menu opens only from the arrow on the right edge, so the click
        // goes 4 pixels in from that edge at mid-height; a 40x24 button is clicked at (36, 12).
        // Any other mode opens the menu from the centre.
        const QPoint opens = button->popupMode() == QToolButton::MenuButtonPopup
                                 ? QPoint(button->width() - 4, button->height() / 2)
                                 : button->rect().center();
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ChooseFromMenu(button, opens, Qt::LeftButton, entry));
    }
    void ChooseFromCreateMenu(const QString& entry) { ChooseFromBarMenu("Create", entry); }

    // The row must be listed before the drop. The confirmation is answered yes through prompt, and
    // the row must be gone right after the click, with no wait for a reload.
    void DropFrom(TVirtualGrid* grid, QWidget* tab, const char* bar, QAction* drop,
                  const AnsiString& name)
    {
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickTab(window->ui->Indexes_Constraints, tab));
        ASSERT_GE(RowOf(grid, name), 0) << name;
        ASSERT_NO_FATAL_FAILURE(ClickRow(grid, name));
        prompt->Answers = {true};
        ASSERT_NO_FATAL_FAILURE(ClickButton(bar, drop));
        ASSERT_LT(RowOf(grid, name), 0) << name;
    }

    std::unique_ptr<T_ChildTables> window;
    // Shared with the window through window->Prompt in SetUp.
    std::shared_ptr<TScriptedPrompt> prompt = std::make_shared<TScriptedPrompt>();
};

TEST_P(TablesWindowAfterActionsOnDisplayTest, KeyPicturesStayRightWhileIndexesAndKeysChange)
{
    // The pictures are captured once and compared after each change, so any repaint that swaps a
    // key picture shows up.
    const std::vector<QImage> pictures = KeyPictures();
    // id: primary key; pid: primary and foreign key; name: neither.
    ASSERT_EQ(KeyImages(), (std::vector<int>{1, 3, 0}));
    // A primary key column and a primary and foreign key column must be painted differently.
    ASSERT_NE(pictures[0], pictures[1]);

    // 0 picks the first index kind in cbCreate.
    ASSERT_NO_FATAL_FAILURE(CreateIndexOnName(0, "ix_child_name"));
    TVirtualGrid* indexes = window->ui->IndexesGrid;
    ASSERT_GE(RowOf(indexes, N("ix_child_name")), 0);
    EXPECT_EQ(KeyImages(), (std::vector<int>{1, 3, 0}));
    EXPECT_EQ(KeyPictures(), pictures);
    ASSERT_NO_FATAL_FAILURE(DropFrom(indexes, window->ui->TabIndexes, "IndexesGridBar",
                                     Actions().actDropIndex, N("ix_child_name")));
    EXPECT_EQ(KeyPictures(), pictures);

    // The tests run on MariaDB only up to here, since the window offers no Constraints tab there.
    if (GetParam() == TTestServer::MariaDB)
        return; // no Constraints tab on MySQL
    TVirtualGrid* constraints = window->ui->ConstraintsGrid;
    // The runner is installed before the click because the click opens the dialog modally.
    WorkNextDialog<T_dlgAddConstraint>([this](T_dlgAddConstraint& dialog) {
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(dialog.ui->cbType, "Unique"));
        TVirtualGrid* columns = dialog.ui->ColumnsGrid;
        // Column 1 of the dialog's grid holds the check box that puts the column into the
        // constraint.
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickCheckBox(columns, NodeOf(columns, N("name"), 1)));
        ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->edtName, "uq_child_name"));
    });
    ASSERT_NO_FATAL_FAILURE(
        ScreenClick::ClickTab(window->ui->Indexes_Constraints, window->ui->TabConstraints));
    ASSERT_NO_FATAL_FAILURE(ClickButton("ConstraintsGridBar", Actions().actCreateConstraint));
    ASSERT_GE(RowOf(constraints, N("uq_child_name")), 0);
    EXPECT_EQ(KeyImages(), (std::vector<int>{1, 3, 0}));
    EXPECT_EQ(KeyPictures(), pictures);
    ASSERT_NO_FATAL_FAILURE(DropFrom(constraints, window->ui->TabConstraints, "ConstraintsGridBar",
                                     Actions().actDropConstraint, N("uq_child_name")));
    EXPECT_EQ(KeyPictures(), pictures);

    // Without its foreign key pid is a primary key column only, pictured as id is.
    ASSERT_NO_FATAL_FAILURE(DropFrom(constraints, window->ui->TabConstraints, "ConstraintsGridBar",
                                     Actions().actDropConstraint, N("fk_child_parent")));
    // pid keeps its primary key image, 1, once its foreign key is dropped.
    EXPECT_EQ(KeyImages(), (std::vector<int>{1, 1, 0}));
    const std::vector<QImage> after = KeyPictures();
    EXPECT_EQ(after[0], pictures[0]);
    EXPECT_EQ(after[1], pictures[0]);
    EXPECT_EQ(after[2], pictures[2]);
}

TEST_P(TablesWindowAfterActionsOnDisplayTest, GridsAndListShowWhatTheActionsChanged)
{
    TDataGridProxy* rows = window->DataView;
    // The fixture fills t_child with three rows, which the data grid must show before the
    // truncate.
    ASSERT_TRUE(QTest::qWaitFor([rows] { return rows->rowCount() == 3; }));

    // Truncate, from the list's menu: the data grid shows the table empty.
    WorkNextDialog<T_BaseDialogForm>([](T_BaseDialogForm&) {});
    // The truncate's dialog needs nothing filled; the runner only clicks its Execute.
    TVirtualGrid* list = window->ui->TablesList;
    // A right click at the centre of t_child's row opens the list's context menu.
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ChooseFromMenu(
        list->viewport(), list->visualRect(NodeOf(list, N("t_child"))).center(), Qt::RightButton,
        "&Truncate table"));
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + N("t_child")), std::vector<AnsiString>{"0"});
    // The count is read right after the action, so the data grid must already be empty without any
    // reload.
    EXPECT_EQ(rows->rowCount(), 0);

    // Add column with a comment: the columns show it with its comment, the data grid has it.
    WorkNextDialog<T_dlgAddColumn>([](T_dlgAddColumn& dialog) {
        ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->edtColumnName, "note"));
        ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->cbDataType, "varchar"));
        ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->cbLength, "30"));
        ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->edtComment, "the user's note"));
    });
    ASSERT_NO_FATAL_FAILURE(
        ScreenClick::ClickTab(window->ui->Indexes_Constraints, window->ui->TabColumns));
    ASSERT_NO_FATAL_FAILURE(ClickButton("ColumnsGridBar", Actions().actAddColumn));
    // Column 4 of the columns grid is the comment, as the header check below confirms.
    const QModelIndex comment = NodeOf(Columns(), N("note"), 4);
    ASSERT_TRUE(comment.isValid());
    EXPECT_EQ(Columns()->model()->headerData(4, Qt::Horizontal).toString(), "Comment");
    EXPECT_EQ(comment.data(Qt::DisplayRole).toString(), "the user's note");
    QStringList headers;
    // The data grid's headers are collected; N gives NOTE on Firebird.
    for (int column = 0; column < rows->columnCount(); ++column)
        headers << rows->headerData(column, Qt::Horizontal).toString();
    EXPECT_TRUE(headers.contains(Text(N("note")))) << headers.join(", ").toStdString();

    // A new view shows at once, views listed from then on; Views then hides and shows them all.
    ASSERT_FALSE(window->actShowViews->isChecked());
    // Views are not listed before this point, as the assertion just above requires.
    WorkNextDialog<T_dlgView>([](T_dlgView& dialog) {
        ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->edtName, "v_new"));
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::TypeInto(dialog.ui->SynEdit, "SELECT id, code FROM t_parent"));
    });
    ASSERT_NO_FATAL_FAILURE(ChooseFromCreateMenu("Create &View"));
    ASSERT_TRUE(errors.empty()) << errors.front();
    // Creating a view turns the views filter on, so the new view can be selected.
    EXPECT_TRUE(window->actShowViews->isChecked());
    EXPECT_EQ(list->currentIndex().data().toString().toStdString(), N("v_new"));
    // Created and committed on another session, v_elsewhere appears only when the window reads the
    // list from the server again.
    ExecElsewhere("CREATE VIEW v_elsewhere AS SELECT id FROM t_parent");
    ASSERT_NO_FATAL_FAILURE(ClickButton("TBXToolbarFilters", window->actShowViews));
    EXPECT_FALSE(window->actShowViews->isChecked());
    // Unchecking Views removes v_new from the list.
    EXPECT_LT(RowOf(list, N("v_new")), 0);
    ASSERT_NO_FATAL_FAILURE(ClickButton("TBXToolbarFilters", window->actShowViews));
    EXPECT_TRUE(window->actShowViews->isChecked());
    // v_elsewhere being listed shows that checking Views again reread the server, not just the
    // list already held.
    for (const char* view : {"v_new", "v_child", "v_elsewhere"})
        EXPECT_GE(RowOf(list, N(view)), 0) << view;
}

// Cancel to the question about the data grid's unapplied changes keeps the table they belong
// to: the list highlights it again, as the details and the grid show it, and the other table
// clicked once more asks again.
TEST_P(TablesWindowAfterActionsOnDisplayTest, ACancelledSwitchLeavesTheListOnTheTableShown)
{
    TDataGridProxy* rows = window->DataView;
    ASSERT_TRUE(QTest::qWaitFor([rows] { return rows->rowCount() == 3; }));
    // compare returns 0 on a match, so the loop stops at the column whose header is name in any
    // case. Running past the last column means none matched, which the assertion below catches.
    int name = 0;
    while (name < rows->columnCount() &&
           rows->headerData(name, Qt::Horizontal).toString().compare("name", Qt::CaseInsensitive))
        ++name;
    ASSERT_LT(name, rows->columnCount());
    // The edit stays in the grid, unapplied, which is what makes switching tables ask first.
    ASSERT_TRUE(rows->setData(rows->index(0, name), "uno", Qt::EditRole));
    TVirtualGrid* list = window->ui->TablesList;
    const auto highlighted = [list] {
        QStringList names;
        for (const QModelIndex& row : list->selectionModel()->selectedRows())
            names << row.data().toString();
        return names;
    };
    const QStringList child{Text(N("t_child"))};
    // Two rounds: the second shows that a cancelled switch still asks again next time.
    for (std::size_t asked = 1; asked <= 2; ++asked) {
        prompt->Choices = {IUserPrompt::TChoice::Cancel};
        ASSERT_NO_FATAL_FAILURE(ClickRow(list, N("t_parent")));
        // Each round adds exactly one question, so Asked holds 1 and then 2.
        ASSERT_EQ(prompt->Asked.size(), asked);
        EXPECT_TRUE(QTest::qWaitFor([&] { return highlighted() == child; }))
            << "highlighted: " << highlighted().join(", ").toStdString();
        EXPECT_EQ(list->currentIndex().data().toString(), child.front());
        EXPECT_EQ(Columns()->GetRowCount(), 3);
        EXPECT_GE(RowOf(Columns(), N("pid")), 0);
        EXPECT_EQ(rows->index(0, name).data().toString(), "uno");
        EXPECT_TRUE(window->actApplyUpdates->isEnabled());
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A new table, view and sequence go to the schema (the database) the window browses, whatever
// the session's search path says; the list then selects each, its details shown and its
// commands enabled, and so a renamed table.
TEST_P(TablesWindowAfterActionsOnDisplayTest, NewAndRenamedObjectsAreSelectedInTheBrowsedSchema)
{
    // For PostgreSQL and Firebird the browsed schema is the fixture's own prefix.
    AnsiString browsed = prefix;
    std::function<void()> cleanUp = [] {};
    if (GetParam() == TTestServer::PostgreSQL) {
        // With the search path on public, anything created without naming the browsed schema would
        // land in public, which inBrowsedSchema would then not find.
        Exec("SET search_path TO public");
    } else if (GetParam() == TTestServer::MariaDB) {
        // A database name with a backquote and a space, which Quoted must double and quote. The
        // session switches to it with USE, and the list is refreshed on it.
        browsed = "sh`op " + prefix;
        Exec("CREATE DATABASE " + Quoted(browsed));
        // The drop runs on another session.
        cleanUp = [this, browsed] { ExecElsewhere("DROP DATABASE IF EXISTS " + Quoted(browsed)); };
        Exec("USE " + Quoted(browsed));
        connection->SQL->ReadCurrentUser();
        ASSERT_NO_FATAL_FAILURE(ClickButton("TBXToolbarTables", window->actRefreshTables));
    }
    // The extra database is dropped on every exit, ASSERT returns included.
    const TScopeExit dropped([&] { cleanUp(); });
    TVirtualGrid* list = window->ui->TablesList;
    const auto shownSelection = [list] { return list->currentIndex().data().toString(); };
    // Firebird has no schemas, so RDB$RELATIONS is read on the window's session. The other servers
    // are read through information_schema on another session, so only committed tables count.
    const auto inBrowsedSchema = [&](const AnsiString& name) {
        if (GetParam() == TTestServer::Firebird)
            return Rows("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '" + name +
                        "'") == std::vector<AnsiString>{"1"};
        return RowsElsewhere("SELECT COUNT(*) FROM information_schema.tables WHERE "
                             "table_schema = '" +
                             DoubleQuotes(browsed, '\'') + "' AND table_name = '" + name + "'") ==
               std::vector<AnsiString>{"1"};
    };

    WorkNextDialog<T_dlgAddTable>([](T_dlgAddTable& dialog) {
        // The name keeps its space and case; the checks below compare it unchanged, without N.
        ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->edtName, "Audit Trail"));
        QTableWidget* columns = dialog.ui->ColumnsTable;
        // A double click opens the cell's editor; Tab ends it.
        const auto type = [columns](int row, int column, const QString& text) {
            const QModelIndex cell = columns->model()->index(row, column);
            ScreenClick::DoubleClickAt(columns->viewport(), columns->visualRect(cell).center());
            QWidget* editor = QApplication::focusWidget();
            ASSERT_TRUE(editor && columns->isAncestorOf(editor));
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Tab);
            ASSERT_EQ(cell.data().toString(), text);
        };
        ASSERT_NO_FATAL_FAILURE(type(0, 0, "id"));
        ASSERT_NO_FATAL_FAILURE(type(0, 1, "INTEGER"));
        // Column 4 of the first row is a check box, clicked as a user would.
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickCheckBox(columns, columns->model()->index(0, 4)));
        // Adds the second row, which receives note.
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(dialog.ui->btnAddColumn));
        ASSERT_NO_FATAL_FAILURE(type(1, 0, "note"));
        ASSERT_NO_FATAL_FAILURE(type(1, 1, "VARCHAR(20)"));
    });
    ASSERT_NO_FATAL_FAILURE(ChooseFromCreateMenu("&Create table"));
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(inBrowsedSchema("Audit Trail"));
    EXPECT_EQ(shownSelection(), "Audit Trail");
    EXPECT_TRUE(QTest::qWaitFor([this] { return RowOf(Columns(), N("note")) >= 0; }));
    EXPECT_TRUE(Actions().actAddColumn->isEnabled());

    // Renaming is tried only where the window enables it for this server.
    if (Actions().actRenameTable->isEnabled()) {
        WorkNextDialog<T_dlgRename>([](T_dlgRename& dialog) {
            ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->edtNewName, "Audit Log"));
        });
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ChooseFromMenu(
            list->viewport(), list->visualRect(list->currentIndex()).center(), Qt::RightButton,
            "&Rename table"));
        ASSERT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(shownSelection(), "Audit Log");
        // The renamed table keeps its two columns, id and note.
        EXPECT_EQ(Columns()->GetRowCount(), 2);
        EXPECT_TRUE(Actions().actAddColumn->isEnabled());
        EXPECT_TRUE(inBrowsedSchema("Audit Log"));
    }

    // A view while views are not listed: the list shows them, and the new one selected.
    ASSERT_FALSE(window->actShowViews->isChecked());
    // Firebird needs a FROM clause, hence RDB$DATABASE.
    const QString definition = GetParam() == TTestServer::Firebird
                                   ? "SELECT 1 AS one FROM RDB$DATABASE"
                                   : "SELECT 1 AS one";
    WorkNextDialog<T_dlgView>([definition](T_dlgView& dialog) {
        ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->edtName, "v_made"));
        ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->SynEdit, definition));
    });
    ASSERT_NO_FATAL_FAILURE(ChooseFromCreateMenu("Create &View"));
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(window->actShowViews->isChecked());
    EXPECT_EQ(shownSelection().toStdString(), N("v_made"));
    EXPECT_TRUE(inBrowsedSchema(N("v_made")));
    // The test ends here on MariaDB, where the window makes no sequence.
    if (GetParam() == TTestServer::MariaDB)
        return;

    WorkNextDialog<T_dlgSequence>([](T_dlgSequence& dialog) {
        // The name field is found by object name.
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::TypeInto(dialog.findChild<QLineEdit*>("edtName"), "s_made"));
    });
    ASSERT_NO_FATAL_FAILURE(ChooseFromCreateMenu("Create &Sequence"));
    ASSERT_TRUE(errors.empty()) << errors.front();
    // Creating a sequence turns the sequences filter on, as a new view does for views.
    EXPECT_TRUE(window->actShowSequences->isChecked());
    EXPECT_EQ(shownSelection().toStdString(), N("s_made"));
    // PostgreSQL is looked up in the fixture's schema. Firebird stores the folded name, S_MADE.
    EXPECT_EQ(Rows(GetParam() == TTestServer::PostgreSQL
                       ? "SELECT COUNT(*) FROM information_schema.sequences WHERE "
                         "sequence_schema = '" +
                             prefix + "' AND sequence_name = 's_made'"
                       : AnsiString("SELECT COUNT(*) FROM RDB$GENERATORS WHERE "
                                    "RDB$GENERATOR_NAME = 'S_MADE'")),
              std::vector<AnsiString>{"1"});
}

// The preview shows every statement the dialog runs, the comment after a new column or view
// too, and its Execute runs them all; the dialog then closes and runs nothing more.
TEST_P(TablesWindowAfterActionsOnDisplayTest, ThePreviewShowsAndRunsEveryStatement)
{
    QString previewed;
    // The next dialog is worked by work; its Preview is clicked, and the preview's Execute.
    const auto previewNext = [&](const std::function<void(QDialog&)>& work) {
        // One runner serves both the action's dialog and the preview that its Preview click opens.
        // A preview gives up its text and gets Execute clicked; any other dialog is worked and
        // gets Preview clicked. previewed is captured by reference, and it lives until the test
        // ends, while TearDown clears the runner.
        TModalRunner::SetRunner([&previewed, work](QDialog& shown) {
            shown.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&shown));
            if (auto* preview = dynamic_cast<T_dlgSQLPreview*>(&shown))
                previewed = QString::fromStdString(preview->EditorText());
            else
                work(shown);
            const char* button =
                dynamic_cast<T_dlgSQLPreview*>(&shown) ? "btnExecute" : "btnPreview";
            EXPECT_NO_FATAL_FAILURE(
                ScreenClick::Click(shown.template findChild<QPushButton*>(button)));
            return shown.result();
        });
    };
    previewNext([](QDialog& shown) {
        auto& dialog = dynamic_cast<T_dlgAddColumn&>(shown);
        ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->edtColumnName, "noted"));
        ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->cbDataType, "varchar"));
        ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->cbLength, "30"));
        ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->edtComment, "it's noted"));
    });
    ASSERT_NO_FATAL_FAILURE(
        ScreenClick::ClickTab(window->ui->Indexes_Constraints, window->ui->TabColumns));
    ASSERT_NO_FATAL_FAILURE(ClickButton("ColumnsGridBar", Actions().actAddColumn));
    // MariaDB puts the comment inside the statement, with its quote doubled. The other servers
    // need a separate COMMENT ON COLUMN statement, which the preview must show as well.
    EXPECT_TRUE(previewed.contains(GetParam() == TTestServer::MariaDB ? "COMMENT 'it''s noted'"
                                                                      : "COMMENT ON COLUMN"))
        << previewed.toStdString();
    const QModelIndex comment = NodeOf(Columns(), N("noted"), 4);
    ASSERT_TRUE(comment.isValid());
    EXPECT_EQ(comment.data(Qt::DisplayRole).toString(), "it's noted");
    // MariaDB gets no view test, since its views take no comments.
    if (GetParam() == TTestServer::MariaDB)
        return; // no comments on views

    // Cleared so the view's check cannot pass on the column's preview.
    previewed.clear();
    previewNext([](QDialog& shown) {
        auto& dialog = dynamic_cast<T_dlgView&>(shown);
        ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->edtName, "v_noted"));
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::TypeInto(dialog.ui->SynEdit, "SELECT id FROM t_parent"));
        ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->edtComment, "a view's note"));
    });
    ASSERT_NO_FATAL_FAILURE(ChooseFromCreateMenu("Create &View"));
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(previewed.contains("COMMENT ON VIEW")) << previewed.toStdString();
    // PostgreSQL reads the comment with obj_description; Firebird reads RDB$DESCRIPTION under the
    // folded name.
    EXPECT_EQ(Rows(GetParam() == TTestServer::PostgreSQL
                       ? AnsiString("SELECT obj_description('v_noted'::regclass)")
                       : AnsiString("SELECT RDB$DESCRIPTION FROM RDB$RELATIONS WHERE "
                                    "RDB$RELATION_NAME = 'V_NOTED'")),
              std::vector<AnsiString>{"a view's note"});
}

// A column the index keeps in descending order shows so on the Indexes tab (on Firebird every
// column of a descending index).
TEST_P(TablesWindowAfterActionsOnDisplayTest, TheIndexesTabShowsADescendingColumnAsDESC)
{
    // Firebird orders a whole index descending, so this Firebird index makes both of its columns
    // descending; the other servers mark name alone.
    ExecElsewhere(GetParam() == TTestServer::Firebird
                      ? "CREATE DESCENDING INDEX ix_desc ON t_child (name, id)"
                      : "CREATE INDEX ix_desc ON t_child (name DESC, id)");
    // The index was made on another session, so the list is refreshed and t_child clicked again to
    // reload its indexes.
    ASSERT_NO_FATAL_FAILURE(ClickButton("TBXToolbarTables", window->actRefreshTables));
    ASSERT_NO_FATAL_FAILURE(ClickRow(window->ui->TablesList, N("t_child")));
    ASSERT_NO_FATAL_FAILURE(
        ScreenClick::ClickTab(window->ui->Indexes_Constraints, window->ui->TabIndexes));
    TVirtualGrid* indexes = window->ui->IndexesGrid;
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf(indexes, N("ix_desc")) >= 0; }));
    const QString shown = NodeOf(indexes, N("ix_desc"), 1).data(Qt::DisplayRole).toString();
    // Each server's form of the columns: Firebird gives folded names with DESC on each column,
    // MariaDB gives no space after the comma, and PostgreSQL gives ", ".
    EXPECT_EQ(shown.toStdString(), GetParam() == TTestServer::Firebird  ? "NAME DESC,ID DESC"
                                   : GetParam() == TTestServer::MariaDB ? "name DESC,id"
                                                                        : "name DESC, id");
}

// The list's toolbar shows, in order, the Create menu, Drop, Rename, Refresh and the Copy menu;
// each menu's button carries its hint, and the Copy menu's entries put the table's statements on
// the clipboard.
TEST_P(TablesWindowAfterActionsOnDisplayTest, TheListBarOffersCreateAndCopyMenusWithTheirHints)
{
    QToolButton* create = MenuButton("Create");
    QToolButton* copy = MenuButton("Copy");
    ASSERT_TRUE(create);
    ASSERT_TRUE(copy) << "the Copy menu is on the list's toolbar";
    // Drop, Rename and Refresh are looked up as buttons of their actions on the list's toolbar.
    const std::vector<QWidget*> expected = {
        create, ScreenClick::ButtonOf(TablesBar(), Actions().actDropTable),
        ScreenClick::ButtonOf(TablesBar(), Actions().actRenameTable),
        ScreenClick::ButtonOf(TablesBar(), window->actRefreshTables), copy};
    // Left to right, a wrapped button on the row below.
    const auto before = [](const QWidget* left, const QWidget* right) {
        // A wrapped toolbar puts later buttons on a lower row, so a smaller y comes first. On the
        // same row, a smaller x comes first.
        return left->y() < right->y() || (left->y() == right->y() && left->x() < right->x());
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Checked here so that a missing button fails with its position before before() reads it.
        ASSERT_TRUE(expected[i]) << i;
        if (i > 0) {
            EXPECT_TRUE(before(expected[i - 1], expected[i])) << i;
        }
    }
    EXPECT_EQ(create->toolTip(), "Create new object");
    EXPECT_EQ(create->statusTip(), "Create new object");
    EXPECT_EQ(copy->toolTip(), "Copy to clipboard");
    EXPECT_EQ(copy->statusTip(), "Copy to clipboard");
    QStringList entries;
    // The entries come from the menu of the button's default action, in menu order.
    for (QAction* entry : copy->defaultAction()->menu()->actions())
        entries << entry->text();
    EXPECT_EQ(entries, (QStringList{"&Create statement", "&Select statement", "&Insert statement",
                                    "&Update statement", "D&elete statement"}));

    // Clearing the clipboard first means any text read afterwards came from this choice.
    QGuiApplication::clipboard()->clear();
    ASSERT_NO_FATAL_FAILURE(ChooseFromBarMenu("Copy", "&Select statement"));
    const QString select = QGuiApplication::clipboard()->text();
    // The statement starts in lower case and names both pid and t_child, in the server's case.
    EXPECT_TRUE(select.startsWith("select ")) << select.toStdString();
    EXPECT_TRUE(select.contains(Text(N("pid")))) << select.toStdString();
    EXPECT_TRUE(select.contains(Text(N("t_child")))) << select.toStdString();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Each test runs once for each of the three servers, its listing named by ServerName.
INSTANTIATE_TEST_SUITE_P(Servers, TablesWindowAfterActionsOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);

} // namespace
