// The editor's Execution plan on the real servers: PostgreSQL's plan lines in their own list,
// MySQL's plan in the results grid, and a plan of a data change leaves every row in place.
#include <QCoreApplication>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableView>

#include "SQLEditorWindowFixture.h"
#include "childwin/TDataSetTableModel.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"
#include "core/client/TClientConnection.h"
#include "core/grid/VirtualGrid.h"
#include "editor/T_ParamsPanel.h"
#include "support/RegisterConnection.h"
#include "support/TestServers.h"
#include "ui_T_ChildSQL.h"

namespace
{

// One server the plan tests run against. Params gives std::nullopt when that server is not
// available, which SetUp turns into a skip or a failure.
struct TPlanServer {
    const char* Name;
    TClientKind Kind;
    ConnectionType Connection;
    ServerType Server;
    std::optional<TConnectParams> (*Params)();
};

// Each entry becomes one instantiation of every TEST_P below. The MariaDB entry goes through the
// MySQL client kind and MySQL connection and server types.
const TPlanServer PlanServers[] = {
    {"PostgreSQL", TClientKind::PostgreSQL, ctype::PostgreSQL, stype::PostgreSQL,
     TestServers::PostgreSQL},
    {"MariaDB", TClientKind::MySQL, ctype::MySQL, stype::MySQL, TestServers::MariaDB},
};

// GoogleTest calls this to print the parameter in test output, so a failing case is shown by its
// server's name alone.
void PrintTo(const TPlanServer& server, std::ostream* out)
{
    *out << server.Name;
}

// A table of three rows of the test's own on the window's connection.
class ExecutionPlanTest : public SQLEditorWindowFixture,
                          public ::testing::WithParamInterface<TPlanServer>
{
  protected:
    void SetUp() override
    {
        SQLEditorWindowFixture::SetUp();
        // Params is called again for every test, so a server that becomes unavailable partway
        // through a run skips the tests that follow.
        const std::optional<TConnectParams> params = GetParam().Params();
        if (!params) {
            // When the run requires the servers, a missing one is a failure; otherwise the test is
            // skipped. Inside SetUp, either macro returns before the table is made or the window
            // opens.
            if (TestServers::Required())
                FAIL() << "test server missing";
            GTEST_SKIP() << "test server not running";
        }
        // The connection is registered with the caller's server, user and database from params, so
        // the window opens on that server.
        component = RegisterConnection(GetParam().Kind, *params,
                                       {GetParam().Connection, GetParam().Server, params->Server,
                                        params->User, params->Database});
        // Each test process gets its own table name, so runs in parallel on the same server never
        // share rows.
        table = "plan_rows_" + std::to_string(QCoreApplication::applicationPid());
        // A table left behind by an earlier run that stopped before TearDown is dropped first, so
        // every test starts from exactly the three rows below.
        component->Client().Execute("DROP TABLE IF EXISTS " + table);
        component->Client().Execute("CREATE TABLE " + table + " (id INTEGER)");
        component->Client().Execute("INSERT INTO " + table + " VALUES (1), (2), (3)");
        // The window is opened only after the table exists and holds its rows.
        OpenWindow();
    }
    void TearDown() override
    {
        // The window is closed before the table is dropped. The drop goes through the component's
        // client.
        CloseWindow();
        // component is still null when SetUp skipped before registering, so nothing is dropped
        // then.
        if (component)
            component->Client().Execute("DROP TABLE IF EXISTS " + table);
        SQLEditorWindowFixture::TearDown();
    }

    void PressPlan()
    {
        // Ctrl+Shift+E is the key the tests use to ask the editor for the execution plan.
        QTest::keyClick(window->Editor, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    }
    QWidget* ShownPage() const { return window->ui->NotebookBottom->currentWidget(); }
    // The rows of the table as the window's own session reads them.
    QString RowsLeft()
    {
        // The count runs through the editor's own Execute, so it reads in the window's session.
        // The transaction tests expect "4" here while their inserted row is not yet committed.
        PutText(QString::fromStdString("select count(*) from " + table), 1);
        PressExecute();
        // The count is the first cell of the results grid.
        return window->GridModel->index(0, 0).data().toString();
    }
    std::vector<QString> PlanLines() const
    {
        std::vector<QString> lines;
        // PostgreSQL's plan text is read from column 0 of the virtual grid, one plan line per row.
        TVirtualGrid* list = window->simpleExecutionPlanList;
        for (int row = 0; row < list->GetRowCount(); ++row)
            lines.push_back(QString::fromStdString(list->GetCells(0, row)));
        return lines;
    }
    bool PlanSays(const QString& words) const
    {
        // The words are escaped, so characters such as parentheses match literally.
        return PlanSays(QRegularExpression(QRegularExpression::escape(words)));
    }
    bool PlanSays(const QRegularExpression& words) const
    {
        for (const QString& line : PlanLines())
            if (line.contains(words))
                return true;
        return false;
    }

    TCustomConnection* component = nullptr;
    AnsiString table;
};

} // namespace

TEST_P(ExecutionPlanTest, APlanOfADeleteLeavesEveryRow)
{
    ASSERT_TRUE(window->actExecutionPlan->isEnabled());
    PutText(QString::fromStdString("delete from " + table), 1);
    PressPlan();
    // errors.front() is streamed only when the assertion fails, that is, when errors is not empty.
    ASSERT_TRUE(errors.empty()) << errors.front();
    // PostgreSQL's plan goes to its own list page. MySQL's EXPLAIN output goes to the results grid
    // instead.
    if (GetParam().Server == stype::PostgreSQL) {
        EXPECT_EQ(ShownPage(), window->ui->ExecutionList);
        EXPECT_TRUE(PlanSays("Delete on")) << PlanLines().size() << " lines";
        // The text "actual time" appears only when the statement was run and measured, yet the
        // count below still shows every row.
        EXPECT_TRUE(PlanSays("actual time")) << "the statement was measured";
    } else {
        EXPECT_EQ(ShownPage(), window->ui->Default);
        EXPECT_GT(window->GridModel->rowCount(), 0);
    }
    EXPECT_EQ(RowsLeft(), "3");
}

// Inside the user's open transaction the plan takes back only its own statement's work.
TEST_P(ExecutionPlanTest, APlanInsideTheUsersTransactionKeepsTheUsersWork)
{
    if (GetParam().Server != stype::PostgreSQL)
        GTEST_SKIP() << "its plans run nothing";
    // The user's transaction is opened on the component's client, with a fourth row added inside
    // it before the plan.
    component->Client().StartTransaction();
    component->Client().Execute("INSERT INTO " + table + " VALUES (4)");
    PutText(QString::fromStdString("delete from " + table), 1);
    PressPlan();
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(PlanSays("Delete on"));
    // The plan must neither commit nor end the user's transaction.
    EXPECT_TRUE(component->Client().InTransaction());
    EXPECT_EQ(RowsLeft(), "4");
    // Rolling back drops the fourth row, so TearDown removes a table left as SetUp made it.
    component->Client().Rollback();
}

// A failing plan takes back only itself: the user's row stays and no savepoint of the plan's
// is left in the transaction.
TEST_P(ExecutionPlanTest, AFailedPlanInsideTheUsersTransactionLeavesItAsItWas)
{
    if (GetParam().Server != stype::PostgreSQL)
        GTEST_SKIP() << "its plans run nothing";
    // Here the transaction is opened on the window's own session, the same one the plan runs in.
    IBaseConnection& session = *window->Connection->Connection;
    session.StartTransaction();
    session.Execute("INSERT INTO " + table + " VALUES (4)");
    PutText("select * from no_such_table_here", 1);
    PressPlan();
    // Exactly one error is expected: the server's message naming the missing table.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no_such_table_here"), AnsiString::npos) << errors[0];
    // This is an ASSERT because the count and the rollback that follow need the transaction still
    // open.
    ASSERT_TRUE(session.InTransaction());
    EXPECT_EQ(RowsLeft(), "4");
    // Releasing a savepoint that no longer exists raises an error, so the throw shows the plan's
    // savepoint did not outlive the failure.
    EXPECT_THROW(session.Execute("RELEASE SAVEPOINT quendralith_plan"), std::exception)
        << "the plan's savepoint was let go";
    session.Rollback();
}

// The plan is measured with the values typed in the parameter panel, as a run would use them.
TEST_P(ExecutionPlanTest, APlanUsesTheParameterValuesTheUserGave)
{
    if (GetParam().Server != stype::PostgreSQL)
        GTEST_SKIP() << "its plan runs as a statement of the window";
    PutText(QString::fromStdString("select id from " + table + " where id = :wanted"), 1);
    // The first press finds the :wanted parameter and shows the panel, with no value set yet.
    PressPlan();
    ASSERT_TRUE(errors.empty()) << errors.front();
    T_ParamsPanel* panel = window->ParamsPanel;
    ASSERT_FALSE(panel->isHidden()) << "the plan shows the statement's parameters";
    ASSERT_EQ(panel->Names(), std::vector<AnsiString>{"wanted"});
    // Column 1 of the panel's row holds the type and column 2 the value.
    panel->SetCell(0, 1, "Integer");
    panel->SetCell(0, 2, "2");
    // The second press plans with id 2, so the scan reports exactly one row.
    PressPlan();
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(PlanSays("Seq Scan on " + QString::fromStdString(table)));
    // 18 measures rows with two decimals.
    EXPECT_TRUE(PlanSays(QRegularExpression(R"(\(actual time=\S+ rows=1(\.00)? loops=1\))")))
        << "one row has id 2";
}

// A query is planned, and then Execute switches the bottom page back to the results.
TEST_P(ExecutionPlanTest, APlanOfAQueryShowsHowItIsRead)
{
    PutText(QString::fromStdString("select id from " + table + " where id > 1"), 1);
    PressPlan();
    ASSERT_TRUE(errors.empty()) << errors.front();
    if (GetParam().Server == stype::PostgreSQL) {
        EXPECT_EQ(ShownPage(), window->ui->ExecutionList);
        EXPECT_TRUE(PlanSays("Seq Scan on " + QString::fromStdString(table)));
    } else {
        // This is an ASSERT because the grid's headers are read next and are only meaningful on
        // the results page.
        ASSERT_EQ(ShownPage(), window->ui->Default);
        QAbstractItemModel& grid = *window->GridModel;
        QStringList headers;
        for (int column = 0; column < grid.columnCount(); ++column)
            headers << grid.headerData(column, Qt::Horizontal).toString();
        // select_type is a column of MySQL's EXPLAIN output, so its presence shows the plan filled
        // the grid.
        EXPECT_TRUE(headers.contains("select_type")) << headers.join(",").toStdString();
    }
    // Execute brings the results back.
    PressExecute();
    EXPECT_EQ(ShownPage(), window->ui->Default);
}

// The suffix of each test name is the server's Name, for example
// APlanOfAQueryShowsHowItIsRead/PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Servers, ExecutionPlanTest, ::testing::ValuesIn(PlanServers),
                         [](const auto& info) { return std::string(info.param.Name); });
