// The recent-connections box and the databases box where the user sees them: on the menu
// bar's row after the menus, clicked there to browse another PostgreSQL schema or MariaDB
// database in the tables window, also while a maximised window's buttons share the row.

#include <set>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QToolBar>

#include "ShownMainFormFixture.h"
#include "ShownTables.h"
#include "childwin/TScriptedPrompt.h"
#include "core/EDatabaseError.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/data/TFields.h"
#include "core/ui/T_ConnectForm.h"
#include "dialects/ISQL.h"

namespace
{
// Each case drives the shown main form through ScreenClick, and most first fill a PostgreSQL or
// MariaDB test server through Prepare and connect with ConnectOnOk. The inherited boxes and
// transactionQuestions collect what the form reported, and the cases check them afterwards; boxes
// is expected empty or to hold the message text.
class ConnectionBoxesOnDisplayTest : public ShownMainFormFixture
{
  protected:
    void SetUp() override
    {
        ShownMainFormFixture::SetUp();
        // Runs after the base SetUp, so that the tables windows that ShownTables::OpenFromToolBar
        // opens in these cases are built by CreateChildTables.
        TChildFactories::Register(ChildKind::Tables, CreateChildTables);
    }

    // Both boxes sit on the menu bar's row, right of the last menu title and a separator,
    // inside the bar and clear of the bar's own buttons.
    void ExpectTheBoxesOnTheMenuRow()
    {
        QMenuBar* bar = form->menuBar();
        const QList<QAction*> menus = bar->actions();
        // actionGeometry is in the bar's own coordinates. menus.last() needs at least one menu
        // title on the bar.
        const int menusEnd = bar->actionGeometry(menus.last()).right();
        auto* separator = form->findChild<QFrame*>("MenuBarSeparator");
        ASSERT_TRUE(separator);
        // The lambda joins what ScreenClick::Unreachable reports for the centre of each box, so an
        // empty string means both centres take a click. The wait retries until the layout has
        // settled.
        const auto unreachable = [this] {
            return ScreenClick::Unreachable(form->TBXcbDatabases,
                                            form->TBXcbDatabases->rect().center()) +
                   ScreenClick::Unreachable(form->TBXcbLRU, form->TBXcbLRU->rect().center());
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return unreachable().isEmpty(); }))
            << unreachable().toStdString();
        // Maps the widget's top-left corner through global coordinates into the bar's, so a box
        // nested in other widgets can be compared with the menu titles' geometry.
        const auto onBar = [bar](QWidget* widget) {
            return QRect(bar->mapFromGlobal(widget->mapToGlobal(QPoint(0, 0))), widget->size());
        };
        EXPECT_TRUE(separator->isVisible());
        // The strict comparisons give the chain last menu title, separator, recent box, databases
        // box, with no two of them overlapping.
        EXPECT_GT(onBar(separator).left(), menusEnd);
        EXPECT_GT(onBar(form->TBXcbLRU).left(), onBar(separator).right());
        EXPECT_GT(onBar(form->TBXcbDatabases).left(), onBar(form->TBXcbLRU).right());
        // A QMenuBar corner widget is a child of the bar, so its geometry is already in bar
        // coordinates. It is only checked while it exists and is visible.
        QWidget* buttons = bar->cornerWidget(Qt::TopRightCorner);
        for (QComboBox* box : {form->TBXcbLRU, form->TBXcbDatabases}) {
            EXPECT_TRUE(bar->rect().contains(onBar(box))) << box->objectName().toStdString();
            if (buttons && buttons->isVisible()) {
                EXPECT_FALSE(onBar(box).intersects(buttons->geometry()))
                    << box->objectName().toStdString();
            }
        }
    }

    // The filter buttons pressed are those given, pressed or released by clicks.
    static void ShowOnly(T_ChildTables* window, const std::set<QAction*>& shown)
    {
        QWidget* buttons = window->findChild<QWidget*>("TBXToolbarFilters");
        for (QAction* kind :
             {window->actShowTables, window->actShowViews, window->actShowSequences}) {
            // Only buttons whose pressed state differs from the wanted one are clicked, and hidden
            // kinds are left alone. For example, with shown = {tables}, Tables pressed, Views
            // pressed and Sequences released, only Views is clicked.
            if (kind->isVisible() && kind->isChecked() != shown.contains(kind)) {
                ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickButtonOf(buttons, kind));
            }
        }
    }
    static void ClickListed(T_ChildTables* window, const QString& name)
    {
        TVirtualGrid* list = window->ui->TablesList;
        // The name's position in Listed is used as the model row. A name not listed gives -1 and
        // fails the assertion before any click.
        const int row = ShownTables::Listed(window).indexOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(list, list->model()->index(row, 0)));
    }
    // The user opens the recent box's list and clicks the entry at that place.
    void PickRecent(int row)
    {
        ScreenClick::Click(form->TBXcbLRU);
        QAbstractItemView* list = form->TBXcbLRU->view();
        // The item is clicked only once the popup list is visible, since the box's first click
        // opens it.
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::ClickItem(list, form->TBXcbLRU->model()->index(row, 0)));
    }
    // F2 opens the connect dialog, whose Esc closes it.
    void CancelTheConnectDialog()
    {
        bool shown = false;
        // F2 is routed to the connect dialog only for the length of this helper, and ConnectAction
        // is emptied again at its end.
        ConnectAction = [this] { ShowConnectDialog(form.get()); };
        // The poll re-arms itself every 20 ms until a modal T_ConnectForm is active, then presses
        // Esc once. cancel and shown are captured by reference, so the wait below must outlast
        // every pending poll; it ends only after a poll has found the dialog and stopped
        // re-arming.
        const std::function<void()> cancel = [&] {
            auto* dialog = qobject_cast<T_ConnectForm*>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(20, form.get(), cancel);
                return;
            }
            shown = true;
            // Esc goes to the dialog's focused child when there is one, so that the dialog's own
            // key handling sees it.
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
        };
        // The poll is armed before F2 is pressed, so it can run inside the dialog's modal event
        // loop if the key press blocks there.
        QTimer::singleShot(20, form.get(), cancel);
        QTest::keyClick(form->windowHandle(), Qt::Key_F2);
        // Both conditions are needed: shown proves the dialog appeared, and the absence of a modal
        // widget proves Esc closed it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown && !QApplication::activeModalWidget(); }));
        ConnectAction = {};
    }
    // ConnectDialogCancelled opens and cancels the connect dialog. AwayAndBack switches to the
    // other login in the recent box and then back.
    enum class TLeaving { ConnectDialogCancelled, AwayAndBack };
    void ExpectTheEditAndTheSchemaKept(ConnectionType type, const TConnectParams& server,
                                       ConnectionType otherType, const TConnectParams& other,
                                       TLeaving leaving);

    // Nothing of a former table stays shown.
    static void ExpectNoDetails(T_ChildTables* window)
    {
        // The window must show no current table name and no rows in any of the four detail grids.
        EXPECT_TRUE(window->CurrentTable.empty()) << window->CurrentTable;
        for (TVirtualGrid* grid : {window->ui->ColumnsGrid, window->ui->IndexesGrid,
                                   window->ui->ConstraintsGrid, window->ui->InfoGrid})
            EXPECT_EQ(grid->model()->rowCount(), 0) << grid->objectName().toStdString();
    }
};
// A tables window on the schema (the MariaDB database) "shop" holds an edit not yet applied
// when the user leaves the connection without choosing another schema: the window keeps the
// edit, its list and the box "shop", nothing asks, and Apply then writes the edit to shop's table
// and nothing to the same-named table where the login puts a session.
void ConnectionBoxesOnDisplayTest::ExpectTheEditAndTheSchemaKept(ConnectionType type,
                                                                 const TConnectParams& server,
                                                                 ConnectionType otherType,
                                                                 const TConnectParams& other,
                                                                 TLeaving leaving)
{
    // pg chooses PostgreSQL statements and double quotes. Otherwise MariaDB statements and
    // BackQuoted names are used.
    const bool pg = type == ctype::PostgreSQL;
    // Each way of leaving has names of its own: the cases run at once on one server.
    const bool back = leaving == TLeaving::AwayAndBack;
    const QString shop = OnThisPlatform(back ? "shop_back" : "shop");
    const QString quoted = pg ? "\"" + shop + "\"" : BackQuoted(shop);
    const QString table = OnThisPlatform(back ? "orders_back" : "orders");
    // home is where the login puts unqualified names: public on PostgreSQL, the login's database
    // on MariaDB. A twin table there with the same rows shows whether Apply wrote to the wrong
    // place.
    const QString home = pg ? QString("public") : QString::fromStdString(server.Database);
    const QString create = " (id integer primary key, note varchar(20), amount numeric(9,2))";
    const QString rows = " values (1, 'first', 1.50), (2, NULL, -0.25), (3, 'dritte', NULL)";
    const QString inShop = quoted + "." + table;
    const QString atHome = (pg ? home : BackQuoted(home)) + "." + table;
    // Each drop comes before its create, so a run left over from before starts again from the same
    // three rows in both places.
    ASSERT_NO_FATAL_FAILURE(
        Prepare(type, server,
                {((pg ? "drop schema if exists " + quoted + " cascade"
                      : "drop database if exists " + quoted))
                     .toStdString(),
                 ((pg ? "create schema " : "create database ") + quoted).toStdString(),
                 ("create table " + inShop + create).toStdString(),
                 ("insert into " + inShop + rows).toStdString(),
                 ("drop table if exists " + atHome).toStdString(),
                 ("create table " + atHome + create).toStdString(),
                 ("insert into " + atHome + rows).toStdString()}));
    // These are the rows in StoredRows' form, id|note|amount with <null> for NULL. The table at
    // home must still hold them at the end.
    const std::vector<AnsiString> before = {"1|first|1.50", "2|<null>|-0.25", "3|dritte|<null>"};
    // Registers the other login, so the recent box has a second entry for PickRecent(1) to click.
    TLoginManager::Instance()->Add(
        other.User, other.Server, other.Password,
        otherType == ctype::PostgreSQL ? stype::PostgreSQL : stype::MySQL,
        ConnectionTypeName(otherType), 0, other.Database, other.Port, true);
    ConnectOnOk(type, server);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    // The schema is chosen before the tables window opens, so the window starts on shop.
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(form->TBXcbDatabases, shop));
    T_ChildTables* tables = ShownTables::OpenFromToolBar(*form);
    ASSERT_TRUE(tables);
    auto prompt = std::make_shared<TScriptedPrompt>();
    // With the scripted prompt installed, any question the window asks is recorded in Asked, and
    // the case expects none.
    tables->Prompt = prompt;
    ASSERT_NO_FATAL_FAILURE(ClickListed(tables, table));
    QAbstractItemModel* grid = tables->ui->DBGrid->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->rowCount() == 3; }));
    // Finds the grid row whose id reads "2" instead of assuming the order. second stays 3 when
    // none matches, and the assertion stops the case.
    int second = 0;
    while (second < 3 && grid->index(second, 0).data().toString() != "2")
        ++second;
    ASSERT_LT(second, 3);
    // Changes the note of id 2 from NULL to "zweite" in the grid only; nothing is applied yet.
    ASSERT_TRUE(grid->setData(grid->index(second, 1), "zweite", Qt::EditRole));

    if (leaving == TLeaving::ConnectDialogCancelled) {
        ASSERT_NO_FATAL_FAILURE(CancelTheConnectDialog());
    } else {
        // The newest login stands first, so row 1 is the other login here. After the switch the
        // left connection is row 1, and the second pick returns to it, proven by the current
        // connection being the window's own.
        ASSERT_NO_FATAL_FAILURE(PickRecent(1));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return TDatabaseManager::Instance()->GetCurrent()->ConnectionType == otherType;
        }));
        ASSERT_NO_FATAL_FAILURE(PickRecent(1));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return TDatabaseManager::Instance()->GetCurrent() == tables->Connection; }));
    }
    // gtest evaluates the streamed message only when the expectation fails, so front() is called
    // only on a non-empty list.
    EXPECT_TRUE(prompt->Asked.empty()) << prompt->Asked.front().Text;
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(form->TBXcbDatabases->currentText().toStdString(), shop.toStdString());
    EXPECT_EQ(tables->Connection->Schema, shop.toStdString());
    // Only the one table is listed, because shop was prepared with that table alone.
    EXPECT_EQ(ShownTables::Listed(tables).join("|").toStdString(), table.toStdString());
    EXPECT_EQ(grid->index(second, 1).data().toString().toStdString(), "zweite");
    EXPECT_TRUE(tables->actApplyUpdates->isEnabled());

    QAbstractItemView* cells = tables->ui->DBGrid;
    // Applies through the edited cell's context menu, as a user would.
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ChooseFromMenu(
        cells->viewport(), cells->visualRect(grid->index(second, 1)).center(), Qt::RightButton,
        "&Apply changes"));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const QString read = "select id, note, amount from ";
    // Only id 2 in shop's table changes. The twin table at home must still equal before.
    EXPECT_EQ(StoredRows(type, server, read + inShop + " order by id"),
              (std::vector<AnsiString>{"1|first|1.50", "2|zweite|-0.25", "3|dritte|<null>"}));
    EXPECT_EQ(StoredRows(type, server, read + atHome + " order by id"), before);
    // The cleanup runs on a separate client session, not on the form's connections.
    const auto session =
        CreateClientConnection(pg ? TClientKind::PostgreSQL : TClientKind::MySQL, server);
    session->Execute(
        ((pg ? "drop schema " + quoted + " cascade" : "drop database " + quoted)).toStdString());
    session->Execute(("drop table " + atHome).toStdString());
}
} // namespace

// The schema name has a capital letter and a space, so every statement names it in double quotes.
TEST_F(ConnectionBoxesOnDisplayTest, APostgreSQLSchemaChosenOnTheMenuRowIsBrowsedInTheTablesWindow)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    const QString schema = OnThisPlatform("qdb_Shop Schema");
    const QString table = OnThisPlatform("order_lines");
    const QString quoted = "\"" + schema + "\"";
    ASSERT_NO_FATAL_FAILURE(Prepare(
        ctype::PostgreSQL, pg,
        {("drop schema if exists " + quoted + " cascade").toStdString(),
         ("create schema " + quoted).toStdString(),
         ("create table " + quoted + "." + table + " (id integer primary key)").toStdString()}));
    ConnectOnOk(ctype::PostgreSQL, pg);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    ASSERT_NO_FATAL_FAILURE(ExpectTheBoxesOnTheMenuRow());
    // Before any choice the box shows the login's default schema.
    EXPECT_EQ(form->TBXcbDatabases->currentText(), "public");

    ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(form->TBXcbDatabases, schema));
    EXPECT_EQ(form->TBXcbDatabases->currentText(), schema);
    T_ChildTables* tables = ShownTables::OpenFromToolBar(*form);
    ASSERT_TRUE(tables);
    EXPECT_EQ(ShownTables::Listed(tables), QStringList{table});

    // The first window opens maximised: its buttons join the row and the boxes stay usable.
    ASSERT_TRUE(tables->isMaximized());
    ASSERT_NO_FATAL_FAILURE(ExpectTheBoxesOnTheMenuRow());
    // Choosing public again must take the table of the other schema out of the list that the
    // toolbar's tables window shows.
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(form->TBXcbDatabases, "public"));
    EXPECT_FALSE(ShownTables::Listed(ShownTables::OpenFromToolBar(*form)).contains(table));
    // Cleanup runs through the form's current connection.
    TDatabaseManager::Instance()->GetConnection()->Execute(
        ("drop schema " + quoted + " cascade").toStdString());
}

// The sessions' temporary schemas (pg_temp_N, pg_toast_temp_N) are no schemas to browse: the
// box does not offer them, however many sessions made temporary tables.
TEST_F(ConnectionBoxesOnDisplayTest, APostgreSQLDatabasesBoxOffersNoTemporarySchema)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    // The temporary table gives at least one session a temporary schema while the box is filled.
    ASSERT_NO_FATAL_FAILURE(
        Prepare(ctype::PostgreSQL, pg, {"create temporary table qdb_scratch (a text)"}));
    ConnectOnOk(ctype::PostgreSQL, pg);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    QStringList offered;
    for (int item = 0; item < form->TBXcbDatabases->count(); ++item)
        offered << form->TBXcbDatabases->itemText(item);
    // The assertion stops the case on an empty or wrong list, so the filter check below cannot
    // pass on nothing.
    ASSERT_TRUE(offered.contains("public")) << offered.join(",").toStdString();
    EXPECT_TRUE(offered.contains("pg_catalog"));
    // The pattern matches names such as pg_temp_3 and pg_toast_temp_3; pg_catalog and public do
    // not match it.
    EXPECT_TRUE(offered.filter(QRegularExpression("^pg_(toast_)?temp_\\d+$")).isEmpty())
        << offered.join(",").toStdString();
}

TEST_F(ConnectionBoxesOnDisplayTest, AMariaDBDatabaseChosenOnTheMenuRowIsUsedByTheTablesWindow)
{
    QDB_NEED(my, TestServers::MariaDB());
    // The name holds a backtick and a space, so every statement names it through BackQuoted.
    const QString database = OnThisPlatform("qdb box`db");
    const QString table = OnThisPlatform("Invoice Items");
    const QString quoted = BackQuoted(database);
    ASSERT_NO_FATAL_FAILURE(Prepare(
        ctype::MySQL, my,
        {("drop database if exists " + quoted).toStdString(),
         ("create database " + quoted).toStdString(),
         ("create table " + quoted + ".`" + table + "` (id integer primary key)").toStdString()}));
    ConnectOnOk(ctype::MySQL, my);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    ASSERT_NO_FATAL_FAILURE(ExpectTheBoxesOnTheMenuRow());
    EXPECT_EQ(form->TBXcbDatabases->currentText(), QString::fromStdString(my.Database));

    ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(form->TBXcbDatabases, database));
    auto query = TDatabaseManager::Instance()->NewQuery(false);
    // select database() reads the session's own current database, which proves the choice reached
    // the server and not only the box.
    query->Open("select database()");
    EXPECT_EQ(QString::fromStdString(query->GetFields()->Fields(0).AsString()), database);
    T_ChildTables* tables = ShownTables::OpenFromToolBar(*form);
    ASSERT_TRUE(tables);
    EXPECT_EQ(ShownTables::Listed(tables), QStringList{table});
    TDatabaseManager::Instance()->GetConnection()->Execute(
        ("drop database " + quoted).toStdString());
}

// The server ends the session while it stands idle (a restart) after a database was chosen in
// the box: the next statement is told of the loss, and the one run again is in the database the
// box shows, never in the login's.
TEST_F(ConnectionBoxesOnDisplayTest, AMariaDBDatabaseChosenInTheBoxOutlivesALostSession)
{
    QDB_NEED(my, TestServers::MariaDB());
    const QString database = OnThisPlatform("qdb box lost");
    const QString chosen = BackQuoted(database);
    const QString login = BackQuoted(QString::fromStdString(my.Database));
    // The login's database is shared by the offscreen and the real-display runs.
    const QString victim = OnThisPlatform("victim");
    // The chosen database is dropped and created anew. The victim tables are dropped and created
    // in both databases, each holding ids 1 and 2.
    std::vector<AnsiString> prepare = {("drop database if exists " + chosen).toStdString(),
                                       ("create database " + chosen).toStdString()};
    for (const QString& table : {chosen + "." + victim, login + "." + victim})
        for (const QString& statement : {"drop table if exists " + table,
                                         "create table " + table + " (id integer primary key)",
                                         "insert into " + table + " values (1), (2)"})
            prepare.push_back(statement.toStdString());
    ASSERT_NO_FATAL_FAILURE(Prepare(ctype::MySQL, my, prepare));
    ConnectOnOk(ctype::MySQL, my);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(form->TBXcbDatabases, database));

    // admin is a second connection of its own, used to end the form's session and to read both
    // tables afterwards.
    TCustomConnection admin(TClientKind::MySQL, my);
    admin.Open();
    // Returns the first column of the first row as text, or "null" when there is no row or the
    // value is NULL.
    const auto value = [&](const QString& sql) {
        const auto cursor = admin.Client().Open(sql.toStdString());
        std::vector<TCellRef> row;
        return cursor->Fetch(row) && !row[0].IsNull ? AnsiString(row[0].Data, row[0].Size)
                                                    : AnsiString("null");
    };
    QString session;
    {
        const auto query = TDatabaseManager::Instance()->NewQuery(false);
        // connection_id() gives the server id of the form's session, which is the id the kill
        // below needs.
        query->Open("select connection_id()");
        session = QString::fromStdString(query->GetFields()->Fields(0).AsString());
    }
    admin.Client().Execute(("kill " + session).toStdString());
    // The wait lasts until the process list no longer holds that id, so the session is surely gone
    // before the next statement.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return value("select count(*) from information_schema.PROCESSLIST where ID = " + session) ==
               "0";
    }));

    const auto connection = TDatabaseManager::Instance()->GetConnection();
    // The table name is unqualified, so the current database decides which victim loses id 1.
    const AnsiString remove = ("delete from " + victim + " where id = 1").toStdString();
    // The first call must fail with EDatabaseError on the lost session, and the second runs the
    // same statement again.
    EXPECT_THROW(connection->Execute(remove), EDatabaseError);
    connection->Execute(remove);
    EXPECT_EQ(form->TBXcbDatabases->currentText(), database);
    // Only the chosen database's victim lost id 1 ("2"), and the login's still holds "1,2".
    EXPECT_EQ(value("select group_concat(id) from " + chosen + "." + victim), "2");
    EXPECT_EQ(value("select group_concat(id order by id) from " + login + "." + victim), "1,2");
    admin.Client().Execute(("drop table " + login + "." + victim).toStdString());
    admin.Client().Execute(("drop database " + chosen).toStdString());
}

// An open tables window follows the databases box at once: it lists the chosen schema's
// objects, of the kinds its Views and Sequences buttons show, and the details of the former
// schema's table go; each button then changes the list as it is pressed.
TEST_F(ConnectionBoxesOnDisplayTest,
       AnOpenTablesWindowFollowsThePostgreSQLSchemaChosenAndItsButtons)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    const QString schema = OnThisPlatform("qdb_follow");
    const QString quoted = "\"" + schema + "\"";
    const QString publicTable = OnThisPlatform("t_public");
    ASSERT_NO_FATAL_FAILURE(Prepare(
        ctype::PostgreSQL, pg,
        {("drop schema if exists " + quoted + " cascade").toStdString(),
         ("create schema " + quoted).toStdString(),
         ("create table " + quoted + ".t_follow (id integer primary key, note text)").toStdString(),
         ("create view " + quoted + ".v_follow as select id from " + quoted + ".t_follow")
             .toStdString(),
         ("create sequence " + quoted + ".s_follow").toStdString(),
         ("create table if not exists public." + publicTable + " (a integer)").toStdString()}));
    ConnectOnOk(ctype::PostgreSQL, pg);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    T_ChildTables* tables = ShownTables::OpenFromToolBar(*form);
    ASSERT_TRUE(tables);
    // Only tables are shown at first, so the view and the sequence appear only when their buttons
    // are pressed.
    ASSERT_NO_FATAL_FAILURE(ShowOnly(tables, {tables->actShowTables}));
    ASSERT_NO_FATAL_FAILURE(ClickListed(tables, publicTable));
    // The public table has the single column a, so its details show one row in the columns grid.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tables->ui->ColumnsGrid->GetRowCount() == 1; }));

    ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(form->TBXcbDatabases, schema));
    // The list shows only the chosen schema's table, since Views and Sequences are still released.
    EXPECT_EQ(ShownTables::Listed(tables), QStringList{"t_follow"});
    ExpectNoDetails(tables);

    QWidget* buttons = tables->findChild<QWidget*>("TBXToolbarFilters");
    // The clicks toggle the kinds in turn: Views pressed gives t,v; Sequences pressed adds s;
    // Views released leaves t,s.
    ScreenClick::ClickButtonOf(buttons, tables->actShowViews);
    EXPECT_EQ(ShownTables::Listed(tables), (QStringList{"t_follow", "v_follow"}));
    ScreenClick::ClickButtonOf(buttons, tables->actShowSequences);
    EXPECT_EQ(ShownTables::Listed(tables), (QStringList{"t_follow", "v_follow", "s_follow"}));
    ScreenClick::ClickButtonOf(buttons, tables->actShowViews);
    EXPECT_EQ(ShownTables::Listed(tables), (QStringList{"t_follow", "s_follow"}));
    // A refresh must keep the pressed buttons and the schema, listing the same two objects.
    ScreenClick::ClickButtonOf(tables->findChild<QWidget*>("TBXToolbarTables"),
                               tables->actRefreshTables);
    EXPECT_EQ(ShownTables::Listed(tables), (QStringList{"t_follow", "s_follow"}));
    // The list takes the keyboard back as when a box over the window closes: no row is chosen
    // for it, and the next click on a button is not spent on one's details.
    TVirtualGrid* list = tables->ui->TablesList;
    list->clearFocus();
    // Taking the focus away and giving it back with ActiveWindowFocusReason imitates focus
    // returning from a closed box.
    list->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_TRUE(tables->CurrentTable.empty()) << tables->CurrentTable;
    EXPECT_EQ(tables->ui->ColumnsGrid->GetRowCount(), 0);
    ASSERT_NO_FATAL_FAILURE(ClickListed(tables, "t_follow"));
    // t_follow has the columns id and note, hence two rows in the columns grid.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tables->ui->ColumnsGrid->GetRowCount() == 2; }));

    // Back on public the window lists public's objects again, none of the other schema's, and the
    // details of t_follow are cleared.
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(form->TBXcbDatabases, "public"));
    EXPECT_TRUE(ShownTables::Listed(tables).contains(publicTable));
    EXPECT_FALSE(ShownTables::Listed(tables).contains("t_follow"));
    EXPECT_FALSE(ShownTables::Listed(tables).contains("s_follow"));
    ExpectNoDetails(tables);
    TDatabaseManager::Instance()->GetConnection()->Execute(
        ("drop schema " + quoted + " cascade").toStdString());
    TDatabaseManager::Instance()->GetConnection()->Execute(
        ("drop table public." + publicTable).toStdString());
}

// A schema dropped by another session after the box listed it: choosing it tells so, and the
// box goes back to the schema the window still lists, which new objects are then named in.
TEST_F(ConnectionBoxesOnDisplayTest, AChosenSchemaDroppedMeanwhileIsToldAndTheBoxGoesBack)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    // The name is plain lowercase, so it needs no quotes, and the empty schema drops without
    // cascade.
    const QString gone = OnThisPlatform("qdb_box_gone");
    const QString kept = OnThisPlatform("t_box_kept");
    ASSERT_NO_FATAL_FAILURE(
        Prepare(ctype::PostgreSQL, pg,
                {("drop schema if exists " + gone + " cascade").toStdString(),
                 ("create schema " + gone).toStdString(),
                 ("create table if not exists public." + kept + " (a integer)").toStdString()}));
    ConnectOnOk(ctype::PostgreSQL, pg);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    T_ChildTables* tables = ShownTables::OpenFromToolBar(*form);
    ASSERT_TRUE(tables);
    ASSERT_TRUE(ShownTables::Listed(tables).contains(kept));
    const auto other = CreateClientConnection(TClientKind::PostgreSQL, pg);
    // Another session drops the schema after the box was filled, so the box still offers it.
    other->Execute(("drop schema " + gone).toStdString());

    ASSERT_NO_FATAL_FAILURE(ScreenClick::Pick(form->TBXcbDatabases, gone));
    // Exactly one message is expected, and it names the schema in double quotes before "no longer
    // exists".
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("\"" + gone.toStdString() + "\" no longer exists"), AnsiString::npos)
        << boxes[0];
    EXPECT_EQ(form->TBXcbDatabases->currentText().toStdString(), "public");
    EXPECT_EQ(tables->Connection->Schema, "public");
    // Other cases change public's tables at the same time, so the window is checked by its own.
    EXPECT_TRUE(ShownTables::Listed(tables).contains(kept));
    ASSERT_NO_FATAL_FAILURE(ShownTables::Refresh(tables));
    EXPECT_TRUE(ShownTables::Listed(tables).contains(kept));
    // New object names are qualified with the schema the box went back to: "t_new" becomes
    // "public.t_new".
    EXPECT_EQ(tables->Connection->SQL->NewObjectName("t_new"), "public.t_new");
    other->Execute(("drop table public." + kept).toStdString());
}

// Changes not yet applied in the data grid are settled before the box switches the MariaDB
// database: Cancel keeps them, the box's database and the listed tables; No drops them and the
// window lists the chosen database's objects.
TEST_F(ConnectionBoxesOnDisplayTest, AMariaDBDatabaseIsLeftOnlyWhenTheGridsChangesAreSettled)
{
    QDB_NEED(my, TestServers::MariaDB());
    const QString database = OnThisPlatform("qdb follow`db");
    const QString home = OnThisPlatform("Home Rows");
    const QString quoted = BackQuoted(database);
    ASSERT_NO_FATAL_FAILURE(Prepare(
        ctype::MySQL, my,
        {("drop database if exists " + quoted).toStdString(),
         ("create database " + quoted).toStdString(),
         ("create table " + quoted + ".`Far Rows` (id integer primary key)").toStdString(),
         ("create view " + quoted + ".`Far View` as select id from " + quoted + ".`Far Rows`")
             .toStdString(),
         ("create or replace table `" + home + "` (id integer primary key, note text)")
             .toStdString(),
         ("insert into `" + home + "` values (1, 'one')").toStdString()}));
    ConnectOnOk(ctype::MySQL, my);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    const QString homeDatabase = QString::fromStdString(my.Database);
    T_ChildTables* tables = ShownTables::OpenFromToolBar(*form);
    ASSERT_TRUE(tables);
    auto prompt = std::make_shared<TScriptedPrompt>();
    tables->Prompt = prompt;
    // Views are shown as well, so Far View appears in the list once the database is changed.
    ASSERT_NO_FATAL_FAILURE(ShowOnly(tables, {tables->actShowTables, tables->actShowViews}));
    ASSERT_NO_FATAL_FAILURE(ClickListed(tables, home));
    QAbstractItemModel* rows = tables->ui->DBGrid->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->rowCount() == 1; }));
    // Changes 'one' to 'uno' in the grid only, leaving the change unapplied.
    ASSERT_TRUE(rows->setData(rows->index(0, 1), "uno", Qt::EditRole));
    const QStringList homeListed = ShownTables::Listed(tables);

    // The scripted prompt answers the next question with Cancel.
    prompt->Choices = {IUserPrompt::TChoice::Cancel};
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Pick(form->TBXcbDatabases, database));
    // Exactly one question must be asked before anything changes.
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(form->TBXcbDatabases->currentText(), homeDatabase);
    auto query = TDatabaseManager::Instance()->NewQuery(false);
    query->Open("select database()");
    // The session's own current database must also still be the login's.
    EXPECT_EQ(QString::fromStdString(query->GetFields()->Fields(0).AsString()), homeDatabase);
    EXPECT_EQ(ShownTables::Listed(tables), homeListed);
    EXPECT_EQ(rows->index(0, 1).data().toString(), "uno");
    EXPECT_TRUE(tables->actApplyUpdates->isEnabled());

    // The next question is answered No, which drops the grid's change.
    prompt->Choices = {IUserPrompt::TChoice::No};
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(form->TBXcbDatabases, database));
    // Asked keeps counting, so two means this switch asked once more.
    EXPECT_EQ(prompt->Asked.size(), 2u);
    EXPECT_EQ(ShownTables::Listed(tables), (QStringList{"Far Rows", "Far View"}));
    ExpectNoDetails(tables);
    EXPECT_EQ(rows->rowCount(), 0);
    // The server row still reads 'one', so the dropped change was never written.
    query->Open("select note from `" + homeDatabase.toStdString() + "`.`" + home.toStdString() +
                "`");
    EXPECT_EQ(query->GetFields()->Fields(0).AsString(), "one");
    // Releasing Views leaves only the table of the chosen database.
    ScreenClick::ClickButtonOf(tables->findChild<QWidget*>("TBXToolbarFilters"),
                               tables->actShowViews);
    EXPECT_EQ(ShownTables::Listed(tables), QStringList{"Far Rows"});
    TDatabaseManager::Instance()->GetConnection()->Execute(
        ("drop database " + quoted).toStdString());
    TDatabaseManager::Instance()->GetConnection()->Execute(
        ("drop table `" + homeDatabase + "`.`" + home + "`").toStdString());
}

// A PostgreSQL and a MariaDB login of one user on one host: the recent box and the question
// about an open transaction name the server kind, and the entry clicked is the login connected.
TEST_F(ConnectionBoxesOnDisplayTest, TwoLoginsOfOneUserAndHostAreChosenApartInTheRecentBox)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    QDB_NEED(my, TestServers::MariaDB());
    // The case needs both servers to share a user and host, or the two entries would not share a
    // text before the kind.
    ASSERT_EQ(pg.User + "@" + pg.Server, my.User + "@" + my.Server)
        << "the test servers share a user and a host";
    const QString where = QString::fromStdString(pg.User + "@" + pg.Server);
    TLoginManager::Instance()->Add(pg.User, pg.Server, pg.Password, stype::PostgreSQL,
                                   ConnectionTypeName(ctype::PostgreSQL), 0, pg.Database, pg.Port,
                                   true);
    // MariaDB is the login connected, so it stands first and the registered PostgreSQL login
    // second.
    ConnectOnOk(ctype::MySQL, my);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    ASSERT_EQ(form->TBXcbLRU->count(), 2);
    EXPECT_EQ(form->TBXcbLRU->itemText(0), where + " (MySQL)");
    EXPECT_EQ(form->TBXcbLRU->itemText(1), where + " (PostgreSQL)");
    const auto current = [] { return TDatabaseManager::Instance()->GetCurrent()->ServerType; };
    ASSERT_EQ(current(), stype::MySQL);

    // The other login is the second entry, the newest first; it comes first once connected.
    // Each switch finds a transaction the user opened: the question names its server.
    const struct {
        ServerType Next;
        const char* Leaving;
        std::string Database;
    } steps[] = {{stype::PostgreSQL, " (MySQL)", my.Database},
                 {stype::MySQL, " (PostgreSQL)", pg.Database}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Next == stype::MySQL ? "back to MariaDB" : "to PostgreSQL");
        // The transaction is opened through the toolbar button, and the check below makes sure it
        // is open before the switch.
        auto* bar = form->findChild<QToolBar*>("TransactionToolBar");
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::ClickButtonOf(bar, form->findChild<QAction*>("actTransactionStart")));
        ASSERT_TRUE(TDatabaseManager::Instance()->GetConnection()->InTransaction());
        transactionQuestions.clear();
        // The answer Rollback lets the switch go ahead.
        TransactionAnswers = {TTransactionControl::TAnswer::Rollback};
        ScreenClick::Click(form->TBXcbLRU);
        QAbstractItemView* list = form->TBXcbLRU->view();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
        // Row 1 is always the login not connected, because the connected one moves to the top.
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(list, form->TBXcbLRU->model()->index(1, 0)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return current() == step.Next; }))
            << "still on server kind " << int(current());
        EXPECT_EQ(form->TBXcbLRU->currentIndex(), 0);
        ASSERT_EQ(transactionQuestions.size(), 1u);
        // Only the question's first line is compared, everything up to the first newline.
        EXPECT_EQ(transactionQuestions[0].substr(0, transactionQuestions[0].find('\n')),
                  "There is an open transaction on " + where.toStdString() + "/" + step.Database +
                      step.Leaving + ".");
    }
    // After both switches MariaDB is first again, and the order is back to its start.
    EXPECT_EQ(form->TBXcbLRU->itemText(0), where + " (MySQL)");
    EXPECT_EQ(form->TBXcbLRU->itemText(1), where + " (PostgreSQL)");
}

TEST_F(ConnectionBoxesOnDisplayTest, ACancelledConnectDialogKeepsAPostgreSQLSchemaAndTheGridsEdit)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    QDB_NEED(my, TestServers::MariaDB());
    ExpectTheEditAndTheSchemaKept(ctype::PostgreSQL, pg, ctype::MySQL, my,
                                  TLeaving::ConnectDialogCancelled);
}

TEST_F(ConnectionBoxesOnDisplayTest, ACancelledConnectDialogKeepsAMariaDBDatabaseAndTheGridsEdit)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    QDB_NEED(my, TestServers::MariaDB());
    ExpectTheEditAndTheSchemaKept(ctype::MySQL, my, ctype::PostgreSQL, pg,
                                  TLeaving::ConnectDialogCancelled);
}

TEST_F(ConnectionBoxesOnDisplayTest, APostgreSQLConnectionLeftAndChosenAgainKeepsItsSchemaAndEdit)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    QDB_NEED(my, TestServers::MariaDB());
    ExpectTheEditAndTheSchemaKept(ctype::PostgreSQL, pg, ctype::MySQL, my, TLeaving::AwayAndBack);
}

TEST_F(ConnectionBoxesOnDisplayTest, AMariaDBConnectionLeftAndChosenAgainKeepsItsDatabaseAndEdit)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    QDB_NEED(my, TestServers::MariaDB());
    ExpectTheEditAndTheSchemaKept(ctype::MySQL, my, ctype::PostgreSQL, pg, TLeaving::AwayAndBack);
}

// The closed recent box shows its entry whole, the server's kind at its end included, at the
// desktop's font, inside the menu bar.
TEST_F(ConnectionBoxesOnDisplayTest, TheRecentBoxShowsItsEntryWhole)
{
    // This login is added with an empty password and is not connected, yet it stands in the recent
    // box as its current entry.
    TLoginManager::Instance()->Add("warehouse_admin", "db-primary.example.org", "",
                                   stype::PostgreSQL, ConnectionTypeName(ctype::PostgreSQL), 0,
                                   "stock", 5432, false);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    QComboBox* box = form->TBXcbLRU;
    ASSERT_EQ(box->currentText(), "warehouse_admin@db-primary.example.org (PostgreSQL)");
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->isVisible(); }));
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    // The style gives the rectangle the closed box leaves for its text.
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    // The field must be at least the icon width plus 4 plus the full text's advance in the box's
    // font.
    EXPECT_GE(field.width(), box->iconSize().width() + 4 +
                                 box->fontMetrics().horizontalAdvance(box->currentText()))
        << "the box is " << box->width() << " pixels wide";
    QMenuBar* bar = form->menuBar();
    EXPECT_TRUE(bar->rect().contains(
        QRect(bar->mapFromGlobal(box->mapToGlobal(QPoint(0, 0))), box->size())));
    // An empty report from Unreachable means a click at the box's centre reaches it.
    EXPECT_EQ(ScreenClick::Unreachable(box, box->rect().center()), "");
}
