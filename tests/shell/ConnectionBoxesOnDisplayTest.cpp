// The recent-connections box and the databases box where the user sees them: on the menu
// bar's row after the menus, clicked there to browse another PostgreSQL schema or MariaDB
// database in the tables window, also while a maximised window's buttons share the row.

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QMenuBar>
#include <QToolBar>

#include "ShownMainFormFixture.h"
#include "ShownTables.h"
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
    QString quoted = database;
    quoted.replace("`", "``");
    quoted = "`" + quoted + "`";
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
