// The recent-connections box and the databases box where the user sees them: on the menu
// bar's row after the menus, clicked there to browse another PostgreSQL schema or MariaDB
// database in the tables window, also while a maximised window's buttons share the row.

#include <set>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QMenuBar>
#include <QStyleOptionComboBox>
#include <QToolBar>

#include "ShownMainFormFixture.h"
#include "ShownTables.h"
#include "childwin/TScriptedPrompt.h"
#include "core/access/IBaseQuery.h"
#include "core/data/TFields.h"

namespace
{
class ConnectionBoxesOnDisplayTest : public ShownMainFormFixture
{
  protected:
    void SetUp() override
    {
        ShownMainFormFixture::SetUp();
        TChildFactories::Register(ChildKind::Tables, CreateChildTables);
    }

    // Both boxes sit on the menu bar's row, right of the last menu title and a separator,
    // inside the bar and clear of the bar's own buttons.
    void ExpectTheBoxesOnTheMenuRow()
    {
        QMenuBar* bar = form->menuBar();
        const QList<QAction*> menus = bar->actions();
        const int menusEnd = bar->actionGeometry(menus.last()).right();
        auto* separator = bar->findChild<QFrame*>("MenuBarSeparator");
        ASSERT_TRUE(separator);
        const auto unreachable = [this] {
            return ScreenClick::Unreachable(form->TBXcbDatabases,
                                            form->TBXcbDatabases->rect().center()) +
                   ScreenClick::Unreachable(form->TBXcbLRU, form->TBXcbLRU->rect().center());
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return unreachable().isEmpty(); }))
            << unreachable().toStdString();
        const auto onBar = [bar](QWidget* widget) {
            return QRect(widget->mapTo(bar, QPoint(0, 0)), widget->size());
        };
        EXPECT_TRUE(separator->isVisible());
        EXPECT_GT(onBar(separator).left(), menusEnd);
        EXPECT_GT(onBar(form->TBXcbLRU).left(), onBar(separator).right());
        EXPECT_GT(onBar(form->TBXcbDatabases).left(), onBar(form->TBXcbLRU).right());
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
            if (kind->isVisible() && kind->isChecked() != shown.contains(kind)) {
                ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickButtonOf(buttons, kind));
            }
        }
    }
    static void ClickListed(T_ChildTables* window, const QString& name)
    {
        TVirtualGrid* list = window->ui->TablesList;
        const int row = ShownTables::Listed(window).indexOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(list, list->model()->index(row, 0)));
    }
    // Nothing of a former table stays shown.
    static void ExpectNoDetails(T_ChildTables* window)
    {
        EXPECT_TRUE(window->CurrentTable.empty()) << window->CurrentTable;
        for (TVirtualGrid* grid : {window->ui->ColumnsGrid, window->ui->IndexesGrid,
                                   window->ui->ConstraintsGrid, window->ui->InfoGrid})
            EXPECT_EQ(grid->model()->rowCount(), 0) << grid->objectName().toStdString();
    }
};
} // namespace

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
    EXPECT_EQ(form->TBXcbDatabases->currentText(), "public");

    ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(form->TBXcbDatabases, schema));
    EXPECT_EQ(form->TBXcbDatabases->currentText(), schema);
    T_ChildTables* tables = ShownTables::OpenFromToolBar(*form);
    ASSERT_TRUE(tables);
    EXPECT_EQ(ShownTables::Listed(tables), QStringList{table});

    // The first window opens maximised: its buttons join the row and the boxes stay usable.
    ASSERT_TRUE(tables->isMaximized());
    ASSERT_NO_FATAL_FAILURE(ExpectTheBoxesOnTheMenuRow());
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(form->TBXcbDatabases, "public"));
    EXPECT_FALSE(ShownTables::Listed(ShownTables::OpenFromToolBar(*form)).contains(table));
    TDatabaseManager::Instance()->GetConnection()->Execute(
        ("drop schema " + quoted + " cascade").toStdString());
}

TEST_F(ConnectionBoxesOnDisplayTest, AMariaDBDatabaseChosenOnTheMenuRowIsUsedByTheTablesWindow)
{
    QDB_NEED(my, TestServers::MariaDB());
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
    query->Open("select database()");
    EXPECT_EQ(QString::fromStdString(query->GetFields()->Fields(0).AsString()), database);
    T_ChildTables* tables = ShownTables::OpenFromToolBar(*form);
    ASSERT_TRUE(tables);
    EXPECT_EQ(ShownTables::Listed(tables), QStringList{table});
    TDatabaseManager::Instance()->GetConnection()->Execute(
        ("drop database " + quoted).toStdString());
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
    ASSERT_NO_FATAL_FAILURE(ShowOnly(tables, {tables->actShowTables}));
    ASSERT_NO_FATAL_FAILURE(ClickListed(tables, publicTable));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tables->ui->ColumnsGrid->GetRowCount() == 1; }));

    ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(form->TBXcbDatabases, schema));
    EXPECT_EQ(ShownTables::Listed(tables), QStringList{"t_follow"});
    ExpectNoDetails(tables);

    QWidget* buttons = tables->findChild<QWidget*>("TBXToolbarFilters");
    ScreenClick::ClickButtonOf(buttons, tables->actShowViews);
    EXPECT_EQ(ShownTables::Listed(tables), (QStringList{"t_follow", "v_follow"}));
    ScreenClick::ClickButtonOf(buttons, tables->actShowSequences);
    EXPECT_EQ(ShownTables::Listed(tables), (QStringList{"t_follow", "v_follow", "s_follow"}));
    ScreenClick::ClickButtonOf(buttons, tables->actShowViews);
    EXPECT_EQ(ShownTables::Listed(tables), (QStringList{"t_follow", "s_follow"}));
    ScreenClick::ClickButtonOf(tables->findChild<QWidget*>("TBXToolbarTables"),
                               tables->actRefreshTables);
    EXPECT_EQ(ShownTables::Listed(tables), (QStringList{"t_follow", "s_follow"}));
    // The list takes the keyboard back as when a box over the window closes: no row is chosen
    // for it, and the next click on a button is not spent on one's details.
    TVirtualGrid* list = tables->ui->TablesList;
    list->clearFocus();
    list->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_TRUE(tables->CurrentTable.empty()) << tables->CurrentTable;
    EXPECT_EQ(tables->ui->ColumnsGrid->GetRowCount(), 0);
    ASSERT_NO_FATAL_FAILURE(ClickListed(tables, "t_follow"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tables->ui->ColumnsGrid->GetRowCount() == 2; }));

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
    ASSERT_NO_FATAL_FAILURE(ShowOnly(tables, {tables->actShowTables, tables->actShowViews}));
    ASSERT_NO_FATAL_FAILURE(ClickListed(tables, home));
    QAbstractItemModel* rows = tables->ui->DBGrid->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->rowCount() == 1; }));
    ASSERT_TRUE(rows->setData(rows->index(0, 1), "uno", Qt::EditRole));
    const QStringList homeListed = ShownTables::Listed(tables);

    prompt->Choices = {IUserPrompt::TChoice::Cancel};
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Pick(form->TBXcbDatabases, database));
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(form->TBXcbDatabases->currentText(), homeDatabase);
    auto query = TDatabaseManager::Instance()->NewQuery(false);
    query->Open("select database()");
    EXPECT_EQ(QString::fromStdString(query->GetFields()->Fields(0).AsString()), homeDatabase);
    EXPECT_EQ(ShownTables::Listed(tables), homeListed);
    EXPECT_EQ(rows->index(0, 1).data().toString(), "uno");
    EXPECT_TRUE(tables->actApplyUpdates->isEnabled());

    prompt->Choices = {IUserPrompt::TChoice::No};
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(form->TBXcbDatabases, database));
    EXPECT_EQ(prompt->Asked.size(), 2u);
    EXPECT_EQ(ShownTables::Listed(tables), (QStringList{"Far Rows", "Far View"}));
    ExpectNoDetails(tables);
    EXPECT_EQ(rows->rowCount(), 0);
    query->Open("select note from `" + homeDatabase.toStdString() + "`.`" + home.toStdString() +
                "`");
    EXPECT_EQ(query->GetFields()->Fields(0).AsString(), "one");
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
    ASSERT_EQ(pg.User + "@" + pg.Server, my.User + "@" + my.Server)
        << "the test servers share a user and a host";
    const QString where = QString::fromStdString(pg.User + "@" + pg.Server);
    TLoginManager::Instance()->Add(pg.User, pg.Server, pg.Password, stype::PostgreSQL,
                                   ConnectionTypeName(ctype::PostgreSQL), 0, pg.Database, pg.Port,
                                   true);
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
        auto* bar = form->findChild<QToolBar*>("TransactionToolBar");
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::ClickButtonOf(bar, form->findChild<QAction*>("actTransactionStart")));
        ASSERT_TRUE(TDatabaseManager::Instance()->GetConnection()->InTransaction());
        transactionQuestions.clear();
        TransactionAnswers = {TTransactionControl::TAnswer::Rollback};
        ScreenClick::Click(form->TBXcbLRU);
        QAbstractItemView* list = form->TBXcbLRU->view();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(list, form->TBXcbLRU->model()->index(1, 0)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return current() == step.Next; }))
            << "still on server kind " << int(current());
        EXPECT_EQ(form->TBXcbLRU->currentIndex(), 0);
        ASSERT_EQ(transactionQuestions.size(), 1u);
        EXPECT_EQ(transactionQuestions[0].substr(0, transactionQuestions[0].find('\n')),
                  "There is an open transaction on " + where.toStdString() + "/" + step.Database +
                      step.Leaving + ".");
    }
    EXPECT_EQ(form->TBXcbLRU->itemText(0), where + " (MySQL)");
    EXPECT_EQ(form->TBXcbLRU->itemText(1), where + " (PostgreSQL)");
}

// The closed recent box shows its entry whole, the server's kind at its end included, at the
// desktop's font, inside the menu bar.
TEST_F(ConnectionBoxesOnDisplayTest, TheRecentBoxShowsItsEntryWhole)
{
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
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    EXPECT_GE(field.width(), box->iconSize().width() + 4 +
                                 box->fontMetrics().horizontalAdvance(box->currentText()))
        << "the box is " << box->width() << " pixels wide";
    QMenuBar* bar = form->menuBar();
    EXPECT_TRUE(bar->rect().contains(QRect(box->mapTo(bar, QPoint(0, 0)), box->size())));
    EXPECT_EQ(ScreenClick::Unreachable(box, box->rect().center()), "");
}
