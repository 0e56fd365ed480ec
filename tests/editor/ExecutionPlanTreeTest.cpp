// The editor's plan tree of the servers that cannot run here (Oracle, SQL Server, DB2), over
// the scripted driver: the statements each plan sends, the user's transaction and explain
// rows left alone, and the steps shown with their texts, images and colours.
#include <QLocale>
#include <QStackedWidget>

#include "SQLEditorWindowFixture.h"
#include "core/access/IBaseConnection.h"
#include "dialects/DialectFactory.h"
#include "editor/TPlanKind.h"
#include "editor/TPlanRows.h"
#include "editor/TPlanTreeModel.h"
#include "editor/TPlanTreeView.h"
#include "support/RegisterConnection.h"
#include "support/TScriptedConnection.h"
#include "ui_T_ChildSQL.h"

namespace
{

// These helpers build the scripted driver's column descriptions. Text columns are 200 characters
// wide.
TColumnInfo Text(const char* name)
{
    return TScriptedConnection::Column(name, ftString, 200);
}

TColumnInfo Integer(const char* name)
{
    return TScriptedConnection::Column(name, ftInteger);
}

TColumnInfo Float(const char* name)
{
    return TScriptedConnection::Column(name, ftFloat);
}

// Windows colour values as the plan gives them: blue in the high byte.
QColor FromBlueGreenRed(unsigned value)
{
    // Worked example: 0xFFEEEE gives red 0xEE, green 0xEE and blue 0xFF, the pale blue that the
    // Oracle test checks directly.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int(value >> 16));
}

// The editor hands the statement over as it sends it: trimmed, the line break after it left out.
AnsiString AsSent(const char* statement)
{
    // The statement is returned unchanged, so the test statements are written without surrounding
    // spaces or line breaks.
    return AnsiString(statement);
}

// These colours are in blue-green-red order, as FromBlueGreenRed reads them. 0xFFFFFF is white
// whichever way round it is read.
constexpr unsigned TableColour = 0xFFEEEE;
constexpr unsigned IndexColour = 0xEEFFEE;
constexpr unsigned NestedColour = 0xFFFAFF;
constexpr unsigned NoColour = 0xFFFFFF;

class ExecutionPlanTreeTest : public SQLEditorWindowFixture
{
  protected:
    void TearDown() override
    {
        // The base is torn down first, then the dialect factory that Connect installs for Oracle
        // is cleared, so the next test starts without it.
        SQLEditorWindowFixture::TearDown();
        TDatabaseManager::SetDialectFactory(nullptr);
    }

    // A connection as a connect makes it; Oracle's with its dialect, which reads the user.
    void Connect(ConnectionType connectionType, ServerType serverType,
                 TServerVersion version = {1, 0, "scripted 1.0"}, const char* oracleUser = "SCOTT")
    {
        // driver is a non-owning pointer. Ownership of the scripted connection passes to
        // RegisterConnection below.
        auto scripted = std::make_unique<TScriptedConnection>();
        driver = scripted.get();
        driver->Version = version;
        if (serverType == stype::Oracle) {
            InstallDialectFactory();
            // Oracle's dialect reads the login user through a query on DUAL. Here that query
            // returns oracleUser, which then appears in the catalog check.
            driver->OnContaining("FROM DUAL").Returns({Text("USER")}, {{oracleUser}});
        }
        // The description uses server "srv", user "user" and an empty database. The window then
        // opens on this connection.
        RegisterConnection(std::move(scripted), {connectionType, serverType, "srv", "user", ""});
        OpenWindow();
    }

    // Presses the plan keys on the statement and gives what was sent for it.
    std::vector<AnsiString> PressPlan(const QString& statement)
    {
        PutText(statement, 1);
        // Only statements recorded after this count are returned, so those sent while connecting
        // or opening the window are left out.
        const std::size_t before = driver->Statements.size();
        QTest::keyClick(window->Editor, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        std::vector<AnsiString> sent;
        for (std::size_t index = before; index < driver->Statements.size(); ++index)
            sent.push_back(driver->Statements[index].Sql);
        return sent;
    }

    // Tree is the model behind the plan tree view VST.
    QAbstractItemModel& Tree() const { return *window->VST->model(); }
    QWidget* ShownPage() const { return window->ui->NotebookBottom->currentWidget(); }
    // The step at the path of rows from the top level down.
    QModelIndex Step(std::initializer_list<int> path) const
    {
        // The default QModelIndex is the root. Each row in the path descends one level, and a row
        // that does not exist yields an invalid index, which the callers check.
        QModelIndex index;
        for (int row : path)
            index = Tree().index(row, 0, index);
        return index;
    }
    QStringList Cells(const QModelIndex& step) const
    {
        QStringList cells;
        // Each cell is read from the same row through siblingAtColumn, across every column of the
        // model.
        for (int column = 0; column < Tree().columnCount(); ++column)
            cells << step.siblingAtColumn(column).data().toString();
        return cells;
    }
    QStringList Captions() const
    {
        QStringList captions;
        for (int column = 0; column < Tree().columnCount(); ++column)
            captions << Tree().headerData(column, Qt::Horizontal).toString();
        return captions;
    }
    static int Image(const QModelIndex& step)
    {
        // The image number comes from the model's own role. The tests expect -1 on statement rows,
        // which carry no image.
        return step.data(TPlanTreeModel::ImageIndexRole).toInt();
    }
    static QColor Colour(const QModelIndex& step, int column = 0)
    {
        // This reads the colour of the background brush of the step's cell in the given column,
        // column 0 by default.
        return step.siblingAtColumn(column).data(Qt::BackgroundRole).value<QBrush>().color();
    }

    TScriptedConnection* driver = nullptr;
};

// ---- Oracle ----

const AnsiString OraclePlanQuery =
    "select distinct id, nvl(parent_id, 0) parent, statement_id, operation||' '||decode(options, "
    "null, null, '(' || options || ') ')|| object_type query_plan, object_name, cost, bytes from "
    "plan_table connect by prior id = parent_id and statement_id = 'Quendralith' start with id = "
    "0 order by parent, id";

// This exact text is sent only after the user agrees to create the table.
const AnsiString CreatePlanTable =
    "CREATE TABLE PLAN_TABLE   (statement_id     VARCHAR2(30),    timestamp        DATE,    "
    "remarks          VARCHAR2(80),    operation        VARCHAR2(30),    options          "
    "VARCHAR2(30),    object_node      VARCHAR2(128),    object_owner     VARCHAR2(30),    "
    "object_name      VARCHAR2(30),    object_instance  NUMERIC,    object_type      "
    "VARCHAR2(30),    optimizer        VARCHAR2(255),    search_columns   NUMERIC,    id       "
    "        NUMERIC,    parent_id        NUMERIC,    position         NUMERIC,    cost         "
    "    NUMERIC,    cardinality      NUMERIC,    bytes            NUMERIC,    other_tag        "
    "VARCHAR2(255),    other            LONG)";

const char* CreateIndex = "create index emp_name on emp(ename)";

std::vector<TColumnInfo> OraclePlanColumns()
{
    return {Integer("ID"),       Integer("PARENT"), Text("STATEMENT_ID"), Text("QUERY_PLAN"),
            Text("OBJECT_NAME"), Integer("COST"),   Integer("BYTES")};
}

// When there is false, the catalog query returns no rows, which is what makes the editor ask
// before creating PLAN_TABLE.
void AnswerPlanTable(TScriptedConnection& driver, bool there)
{
    driver.OnContaining("SYS.ALL_ALL_TABLES")
        .Returns({Text("OWNER"), Text("TABLE_NAME")},
                 there ? std::vector<TScriptedRow>{{"SCOTT", "PLAN_TABLE"}}
                       : std::vector<TScriptedRow>{});
}

// Trailing spaces are kept in the rows, for example "EMP   ", so the test can check that the
// object name is shown trimmed.
void AnswerOraclePlan(TScriptedConnection& driver, bool planTableThere)
{
    AnswerPlanTable(driver, planTableThere);
    // Another program's plan in the same table has a step under ours: it is not shown.
    driver.On(OraclePlanQuery)
        .Returns(OraclePlanColumns(),
                 {{"0", "0", "Quendralith", "CREATE INDEX STATEMENT ", std::nullopt, "3", "130"},
                  {"1", "0", "Quendralith", "INDEX BUILD (NON UNIQUE) ", "EMP_NAME", std::nullopt,
                   std::nullopt},
                  {"2", "1", "Quendralith", "SORT (CREATE INDEX) ", std::nullopt, std::nullopt,
                   std::nullopt},
                  {"3", "2", "Quendralith", "TABLE ACCESS (FULL) TABLE", "EMP   ", "2", "130"},
                  {"9", "2", "OTHER", "TABLE ACCESS (FULL) TABLE", "DEPT", "2", "80"}});
}

} // namespace

TEST_F(ExecutionPlanTreeTest, OraclePlanClearsOnlyItsOwnRowsInsideTheUsersTransaction)
{
    Connect(ctype::Oracle, stype::Oracle);
    AnswerOraclePlan(*driver, true);
    // The transaction is opened before the plan, so the event count below must stay unchanged
    // through it.
    window->Connection->Connection->StartTransaction();
    const std::size_t eventsBefore = driver->Events.size();

    const std::vector<AnsiString> sent = PressPlan(CreateIndex);

    ASSERT_TRUE(errors.empty()) << errors.front();
    // The order is: check for PLAN_TABLE, delete only this program's earlier rows, explain, then
    // read the plan back.
    EXPECT_EQ(sent, (std::vector<AnsiString>{
                        "SELECT * FROM SYS.ALL_ALL_TABLES WHERE TABLE_NAME = 'PLAN_TABLE' AND "
                        "OWNER = 'SCOTT'",
                        "DELETE FROM PLAN_TABLE WHERE STATEMENT_ID = 'Quendralith'",
                        "explain plan SET STATEMENT_ID = 'Quendralith' for " + AsSent(CreateIndex),
                        OraclePlanQuery}));
    EXPECT_EQ(driver->Events.size(), eventsBefore) << "no commit, no rollback";
    EXPECT_TRUE(window->Connection->Connection->InTransaction());
    // No question is asked because the catalog reports PLAN_TABLE as present.
    EXPECT_EQ(prompt->Asked.size(), 0u);

    EXPECT_EQ(ShownPage(), window->ui->ExecutionPlan);
    // ID, PARENT and STATEMENT_ID are read but not shown, leaving four columns.
    EXPECT_EQ(Captions(), (QStringList{"Query plan", "Object name", "Cost", "Bytes"}));
    // Only the row with id 0 is at the top level; every other step hangs below it.
    ASSERT_EQ(Tree().rowCount(), 1);
    struct TStep {
        QModelIndex Index;
        QStringList Cells;
        int Image;
        unsigned Colour;
    };
    // Null cost and bytes are shown as "0" and a null object name as empty. The images are 2 for
    // index steps, 1 for the table access and 0 for the sort.
    const TStep steps[] = {
        {Step({0}), {"CREATE INDEX STATEMENT ", "", "3", "130"}, 2, IndexColour},
        {Step({0, 0}), {"INDEX BUILD (NON UNIQUE) ", "EMP_NAME", "0", "0"}, 2, IndexColour},
        // A sort of an index: the sort's image in the index's colour.
        {Step({0, 0, 0}), {"SORT (CREATE INDEX) ", "", "0", "0"}, 0, IndexColour},
        {Step({0, 0, 0, 0}), {"TABLE ACCESS (FULL) TABLE", "EMP", "2", "130"}, 1, TableColour},
    };
    for (const TStep& step : steps) {
        ASSERT_TRUE(step.Index.isValid()) << step.Cells.join("|").toStdString();
        EXPECT_EQ(Cells(step.Index), step.Cells);
        EXPECT_EQ(Image(step.Index), step.Image) << step.Cells[0].toStdString();
        EXPECT_EQ(Colour(step.Index), FromBlueGreenRed(step.Colour)) << step.Cells[0].toStdString();
        // Column 3, the last one, carries the same colour as column 0, so the whole row is
        // coloured.
        EXPECT_EQ(Colour(step.Index, 3), FromBlueGreenRed(step.Colour));
        // Every step is expanded, so the whole plan is visible without clicking.
        EXPECT_TRUE(window->VST->isExpanded(step.Index));
    }
    // TableColour 0xFFEEEE traced through FromBlueGreenRed gives red 0xEE, green 0xEE and blue
    // 0xFF.
    EXPECT_EQ(Colour(Step({0, 0, 0, 0})), QColor(0xEE, 0xEE, 0xFF)) << "pale blue";
    EXPECT_FALSE(Step({0, 0, 0, 0}).data(Qt::DecorationRole).value<QIcon>().isNull());
    // The row with id 9 names parent 2 but belongs to statement OTHER, so the sort has only the
    // EMP access beneath it.
    EXPECT_EQ(Tree().rowCount(Step({0, 0, 0})), 1) << "the other statement's step is skipped";
}

TEST_F(ExecutionPlanTreeTest, OracleWithoutPlanTableAsksBeforeMakingIt)
{
    // The login name goes into the catalog query as a literal with its quote doubled.
    const AnsiString check = "SELECT * FROM SYS.ALL_ALL_TABLES WHERE TABLE_NAME = 'PLAN_TABLE' "
                             "AND OWNER = 'O''HARA'";
    struct TCase {
        bool Yes;
        std::vector<AnsiString> Sent;
        int TopSteps;
    };
    // When the answer is No, only the catalog check is sent and no tree is shown. When it is Yes,
    // PLAN_TABLE is created and the usual four statements follow.
    const TCase cases[] = {
        {false, {check}, 0},
        {true,
         {check, CreatePlanTable, "DELETE FROM PLAN_TABLE WHERE STATEMENT_ID = 'Quendralith'",
          "explain plan SET STATEMENT_ID = 'Quendralith' for " + AsSent(CreateIndex),
          OraclePlanQuery},
         1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Yes ? "Yes" : "No");
        // A fresh connection is made each round, with an empty version text and a user name
        // containing a quote.
        Connect(ctype::Oracle, stype::Oracle, {1, 0, ""}, "O'HARA");
        AnswerOraclePlan(*driver, false);
        // The prompt answers Yes or No according to the case.
        prompt->Answers = {c.Yes};

        EXPECT_EQ(PressPlan(CreateIndex), c.Sent);

        EXPECT_TRUE(errors.empty());
        // The question is asked exactly once in both cases.
        ASSERT_EQ(prompt->Asked.size(), 1u);
        EXPECT_EQ(prompt->Asked[0].Text, "Table 'PLAN_TABLE' does not exist\n\nDo you want to "
                                         "create this table\nand view the execution plan?");
        EXPECT_EQ(prompt->Asked[0].Caption, "Question");
        EXPECT_EQ(prompt->Asked[0].Buttons, IUserPrompt::TButtons::YesNo);
        EXPECT_EQ(Tree().rowCount(), c.TopSteps);
        EXPECT_EQ(ShownPage(), c.Yes ? window->ui->ExecutionPlan : window->ui->Default);
        // Closing the window and releasing the manager lets the next round's Connect register a
        // new driver.
        CloseWindow();
        TDatabaseManager::ReleaseInstance();
    }
}

// ---- SQL Server ----

namespace
{

const char* Join = "select o.id, c.name from Orders o join Customers c on c.id = o.customer_id "
                   "where o.id > 5";

// NodeId and Parent build the tree: node 1 is the statement, node 2 the loop join under it, and
// nodes 3 and 4 under the join. Null cells are std::nullopt.
void AnswerShowPlan(TScriptedConnection& driver)
{
    // The answer is keyed on the query's exact text, because the plan is read from the statement's
    // own result while SHOWPLAN_ALL is on.
    driver.On(AsSent(Join))
        .Returns(
            {Text("StmtText"), Integer("StmtId"), Integer("NodeId"), Integer("Parent"),
             Text("PhysicalOp"), Text("LogicalOp"), Text("Argument"), Text("DefinedValues"),
             Float("EstimateRows"), Float("EstimateIO"), Float("EstimateCPU"),
             Integer("AvgRowSize"), Float("TotalSubtreeCost"), Text("OutputList"), Text("Warnings"),
             Text("Type"), Integer("Parallel"), Float("EstimateExecutions")},
            {{Join, "1", "1", "0", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "12",
              std::nullopt, std::nullopt, std::nullopt, "0.0065704", std::nullopt, std::nullopt,
              "SELECT", "0", std::nullopt},
             {"  |--Nested Loops(Inner Join, OUTER REFERENCES:([o].[customer_id]))", "1", "2", "1",
              "Nested Loops", "Inner Join", "OUTER REFERENCES:([o].[customer_id])", std::nullopt,
              "12", "0", "0.0000501", "37", "0.0065704", "[o].[id], [c].[name]", std::nullopt,
              "PLAN_ROW", "0", "1"},
             {"       |--Clustered Index Seek(OBJECT:([shop].[dbo].[Orders].[PK_Orders] AS [o]), "
              "SEEK:([o].[id] > (5)) ORDERED FORWARD)",
              "1", "3", "2", "Clustered Index Seek", "Clustered Index Seek",
              "OBJECT:([shop].[dbo].[Orders].[PK_Orders] AS [o]), SEEK:([o].[id] > (5)) ORDERED "
              "FORWARD",
              "[o].[id], [o].[customer_id]", "12", "0.003125", "0.0001602", "15", "0.0032852",
              "[o].[id], [o].[customer_id]", std::nullopt, "PLAN_ROW", "0", "1"},
             {"       |--Clustered Index Scan(OBJECT:([shop].[dbo].[Customers].[PK_Customers] AS "
              "[c]))",
              "1", "4", "2", "Clustered Index Scan", "Clustered Index Scan",
              "OBJECT:([shop].[dbo].[Customers].[PK_Customers] AS [c])", "[c].[id], [c].[name]",
              "1", "0.003285", "0.0001581", "29", "0.0034431", "[c].[id], [c].[name]",
              "NO STATS:([c].[name])", "PLAN_ROW", "0", "12"}});
}

} // namespace

TEST_F(ExecutionPlanTreeTest, SqlServerShowPlanIsSwitchedOffAfterThePlanAndAfterAFailure)
{
    struct TCase {
        const char* Name;
        bool Fails;
    };
    // The failure case registers its Fails answer before AnswerShowPlan, so the failure is the
    // answer used.
    for (const TCase c : {TCase{"plan", false}, TCase{"failure", true}}) {
        SCOPED_TRACE(c.Name);
        Connect(ctype::MSSQL, stype::MSSQL);
        // The first answer given to a text is the one used.
        if (c.Fails)
            driver->On(AsSent(Join)).Fails("Invalid object name 'Customers'.", "42S02");
        AnswerShowPlan(*driver);

        // SET SHOWPLAN_ALL OFF is sent in both cases, so a failed plan does not leave the session
        // only showing plans.
        EXPECT_EQ(PressPlan(Join), (std::vector<AnsiString>{"SET SHOWPLAN_ALL ON", AsSent(Join),
                                                            "SET SHOWPLAN_ALL OFF"}));

        if (c.Fails) {
            // The message is reported as the driver gave it, without the state code 42S02.
            EXPECT_EQ(errors, (std::vector<AnsiString>{"Invalid object name 'Customers'."}));
            EXPECT_EQ(Tree().rowCount(), 0);
        } else {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(ShownPage(), window->ui->ExecutionPlan);
        }
        CloseWindow();
        TDatabaseManager::ReleaseInstance();
        // Errors are cleared so the plan case and the failure case each start with an empty list.
        errors.clear();
    }
}

TEST_F(ExecutionPlanTreeTest, SqlServerStepsShowEveryColumn)
{
    Connect(ctype::MSSQL, stype::MSSQL);
    AnswerShowPlan(*driver);
    PressPlan(Join);
    ASSERT_TRUE(errors.empty()) << errors.front();

    EXPECT_EQ(Captions(),
              (QStringList{"Query plan", "Estimate rows", "Estimate IO", "Estimate CPU",
                           "Avg. row size", "Total subtree cost", "Type", "Parallel",
                           "Estimate executions", "Argument", "Defined values", "Output list",
                           "Physical operation", "Logical operation", "Warnings"}));
    // The plan column is 280 wide and column 5 is 105.
    EXPECT_EQ(window->VST->columnWidth(0), 280);
    EXPECT_EQ(window->VST->columnWidth(5), 105);
    const QModelIndex statement = Step({0});
    const QModelIndex loops = Step({0, 0});
    const QModelIndex seek = Step({0, 0, 0});
    const QModelIndex scan = Step({0, 0, 1});
    ASSERT_TRUE(scan.isValid());
    // In this row, null float cells show as "0.0000" and the null AvgRowSize as empty. Floats keep
    // four decimals, so 0.0065704 becomes "0.0066".
    EXPECT_EQ(Cells(statement), (QStringList{Join, "12.0000", "0.0000", "0.0000", "", "0.0066",
                                             "SELECT", "0", "0.0000", "", "", "", "", "", ""}));
    // The leading spaces and "|--" of StmtText are removed from the shown plan text, and 0.0001581
    // rounds to "0.0002".
    EXPECT_EQ(Cells(scan),
              (QStringList{"Clustered Index Scan(OBJECT:([shop].[dbo].[Customers].[PK_Customers] "
                           "AS [c]))",
                           "1.0000", "0.0033", "0.0002", "29", "0.0034", "PLAN_ROW", "0", "12.0000",
                           "OBJECT:([shop].[dbo].[Customers].[PK_Customers] AS [c])",
                           "[c].[id], [c].[name]", "[c].[id], [c].[name]", "Clustered Index Scan",
                           "Clustered Index Scan", "NO STATS:([c].[name])"}));
    EXPECT_EQ(loops.data().toString(),
              "Nested Loops(Inner Join, OUTER REFERENCES:([o].[customer_id]))");
    EXPECT_EQ(seek.siblingAtColumn(1).data().toString(), "12.0000");
    // The key is the physical operation: a loop join is a nested loop first.
    EXPECT_EQ(Image(statement), -1);
    EXPECT_EQ(Colour(statement), FromBlueGreenRed(NoColour));
    EXPECT_EQ(Image(loops), 3);
    EXPECT_EQ(Colour(loops), FromBlueGreenRed(NestedColour));
    EXPECT_EQ(Image(scan), 2);
    // Column 14 is the last, Warnings, and it too has the step's colour.
    EXPECT_EQ(Colour(scan, 14), FromBlueGreenRed(IndexColour));
}

TEST_F(ExecutionPlanTreeTest, NumbersAreWrittenWithTheLocalesSeparator)
{
    // The current default locale is kept so it can be put back right after the one call made under
    // German rules.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const AnsiString shown = TPlanRows::FormatPlanNumber(0.003285);
    // The default is restored before the checks, so later calls and tests do not run with a comma
    // separator.
    QLocale::setDefault(previous);
    EXPECT_EQ(shown, "0,0033");
    // Under the restored locale, 1.5 is written with a point and padded to four decimals.
    EXPECT_EQ(TPlanRows::FormatPlanNumber(1.5), "1.5000");
    EXPECT_EQ(TPlanRows::FormatPlanNumber(-31218.45), "-31218.4500") << "no thousands separator";
}

// ---- which connections have a plan ----

TEST_F(ExecutionPlanTreeTest, OnlySqlServersOwnConnectionTypeGivesItsPlan)
{
    // Each case pairs a connection type with a server type. Whether the plan action is enabled
    // depends on both, not on the server alone.
    struct TCase {
        ConnectionType Connection;
        ServerType Server;
        bool Enabled;
    };
    // SQL Server through ODBC has no plan, while DB2 through ODBC keeps one. Sybase and Firebird
    // have none.
    const TCase cases[] = {
        {ctype::Oracle, stype::Oracle, true},      {ctype::MSSQL, stype::MSSQL, true},
        {ctype::ODBC, stype::MSSQL, false},        {ctype::DB2, stype::DB2, true},
        {ctype::ODBC, stype::DB2, true},           {ctype::Sybase, stype::Sybase, false},
        {ctype::Firebird, stype::Firebird, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(ConnectionTypeName(c.Connection) + " / " + std::to_string(c.Server));
        // Oracle cases install the dialect factory, which is why every round clears it again
        // below.
        Connect(c.Connection, c.Server);
        EXPECT_EQ(window->actExecutionPlan->isEnabled(), c.Enabled);
        // The button is found by its object name, PngBitBtn2.
        const auto* button = window->findChild<QPushButton*>("PngBitBtn2");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isEnabled(), c.Enabled) << "the image button beside Execute";
        EXPECT_FALSE(button->icon().isNull());
        // The keys are pressed even when the action is disabled. Nothing may reach the driver
        // then.
        const std::vector<AnsiString> sent = PressPlan("select 1 from t");
        if (!c.Enabled) {
            // sent.front() is streamed only when the check fails, that is, when sent is not empty.
            EXPECT_TRUE(sent.empty()) << sent.front();
        }
        CloseWindow();
        TDatabaseManager::ReleaseInstance();
        TDatabaseManager::SetDialectFactory(nullptr);
        errors.clear();
    }
    // The plan kind for MySQL and for PostgreSQL over ODBC is checked without a window.
    EXPECT_EQ(TPlanKind::Of(stype::MySQL, ctype::MySQL), TPlanKind::ResultsGrid);
    EXPECT_EQ(TPlanKind::Of(stype::PostgreSQL, ctype::ODBC), TPlanKind::PlanLines);
}

// ---- DB2 ----

namespace
{

// These are the nine explain tables in the order the plan creates them. Indexes 0 to 8 are used
// throughout the DB2 test.
const char* ExplainTables[] = {"EXPLAIN_INSTANCE", "EXPLAIN_STATEMENT", "EXPLAIN_ARGUMENT",
                               "EXPLAIN_OBJECT",   "EXPLAIN_OPERATOR",  "EXPLAIN_PREDICATE",
                               "EXPLAIN_STREAM",   "ADVISE_INDEX",      "ADVISE_WORKLOAD"};

const AnsiString Db2PlanQuery =
    "SELECT OPERATOR_ID id, S.TARGET_ID parent, OPERATOR_TYPE,   RTRIM(OBJ.OBJECT_SCHEMA) || '.' "
    "|| RTRIM(OBJ.OBJECT_NAME) OBJECT_NAME, \tS.COLUMN_COUNT, O.TOTAL_COST, IO_COST, CPU_COST, "
    "FIRST_ROW_COST FROM ((( EXPLAIN_OPERATOR O JOIN     EXPLAIN_STATEMENT STMT     ON O.STMTNO "
    "= STMT.STMTNO     AND O.EXPLAIN_REQUESTER = STMT.EXPLAIN_REQUESTER     AND O.EXPLAIN_TIME = "
    "STMT.EXPLAIN_TIME     AND O.SOURCE_NAME = STMT.SOURCE_NAME     AND O.SOURCE_SCHEMA = "
    "STMT.SOURCE_SCHEMA     AND O.EXPLAIN_LEVEL = STMT.EXPLAIN_LEVEL     AND O.STMTNO = "
    "STMT.STMTNO     AND O.SECTNO = STMT.SECTNO     AND STMT.EXPLAIN_LEVEL = 'P'     AND "
    "STMT.QUERYTAG = 'Quendralith'     AND STMT.QUERYNO >= 666     AND STMT.QUERYNO <= 666) "
    "LEFT JOIN     EXPLAIN_STREAM S     ON O.OPERATOR_ID = S.SOURCE_ID     AND O.STMTNO = "
    "S.STMTNO     AND O.EXPLAIN_REQUESTER = S.EXPLAIN_REQUESTER     AND O.EXPLAIN_TIME = "
    "S.EXPLAIN_TIME     AND O.SOURCE_NAME = S.SOURCE_NAME     AND O.SOURCE_SCHEMA = "
    "S.SOURCE_SCHEMA     AND O.EXPLAIN_LEVEL = S.EXPLAIN_LEVEL     AND O.STMTNO = S.STMTNO     "
    "AND O.SECTNO = S.SECTNO) LEFT JOIN     EXPLAIN_STREAM OBJ     ON S.SOURCE_ID = OBJ.TARGET_ID "
    "    AND OBJ.SOURCE_ID = -1     AND S.EXPLAIN_REQUESTER = OBJ.EXPLAIN_REQUESTER     AND "
    "S.EXPLAIN_TIME = OBJ.EXPLAIN_TIME     AND S.SOURCE_NAME = OBJ.SOURCE_NAME     AND "
    "S.SOURCE_SCHEMA = OBJ.SOURCE_SCHEMA     AND S.EXPLAIN_LEVEL = OBJ.EXPLAIN_LEVEL     AND "
    "S.STMTNO = OBJ.STMTNO     AND S.SECTNO = OBJ.SECTNO) ORDER BY OPERATOR_ID";

// This statement is explained with QUERYNO 666 and QUERYTAG 'Quendralith', the same values the
// delete and read-back statements filter on.
const char* Db2Select = "SELECT * FROM EMPLOYEE WHERE EMPNO = '000010'";

// Only the rows of this program's query: whole instances of its own, its statements in shared
// ones (their operators, streams and the rest go by the cascading keys), its index advice.
const std::vector<AnsiString> DeleteOwnRows = {
    "DELETE FROM EXPLAIN_INSTANCE I WHERE EXISTS (SELECT 1 FROM EXPLAIN_STATEMENT S WHERE "
    "S.EXPLAIN_REQUESTER = I.EXPLAIN_REQUESTER AND S.EXPLAIN_TIME = I.EXPLAIN_TIME AND "
    "S.SOURCE_NAME = I.SOURCE_NAME AND S.SOURCE_SCHEMA = I.SOURCE_SCHEMA AND QUERYNO = 666 AND "
    "QUERYTAG = 'Quendralith') AND NOT EXISTS (SELECT 1 FROM EXPLAIN_STATEMENT S WHERE "
    "S.EXPLAIN_REQUESTER = I.EXPLAIN_REQUESTER AND S.EXPLAIN_TIME = I.EXPLAIN_TIME AND "
    "S.SOURCE_NAME = I.SOURCE_NAME AND S.SOURCE_SCHEMA = I.SOURCE_SCHEMA AND NOT (QUERYNO = 666 "
    "AND QUERYTAG = 'Quendralith'))",
    "DELETE FROM EXPLAIN_STATEMENT WHERE QUERYNO = 666 AND QUERYTAG = 'Quendralith'",
    "DELETE FROM ADVISE_INDEX WHERE QUERYNO = 666 AND QUERYTAG = 'Quendralith'"};

// RETURN has no parent and is the top step. FETCH is under it and IXSCAN under FETCH, so Step({0,
// 0, 0}) is the index scan.
void AnswerDb2Plan(TScriptedConnection& driver)
{
    driver.On(Db2PlanQuery)
        .Returns(
            {Integer("ID"), Integer("PARENT"), Text("OPERATOR_TYPE"), Text("OBJECT_NAME"),
             Integer("COLUMN_COUNT"), Float("TOTAL_COST"), Float("IO_COST"), Float("CPU_COST"),
             Float("FIRST_ROW_COST")},
            {{"1", std::nullopt, "RETURN", std::nullopt, std::nullopt, "15.1936", "1", "31218.4",
              "7.5994"},
             {"2", "1", "FETCH ", "DB2INST1.EMPLOYEE", "14", "15.1936", "1", "29856.2", "7.5994"},
             {"3", "2", "IXSCAN", "DB2INST1.PK_EMPLOYEE", "1", "7.58", "0", "15079.5", "7.58"}});
}

// The statement's first three words, or the whole statement when it makes no table.
AnsiString Shape(const AnsiString& sql)
{
    // rfind with position 0 tests whether the text starts with "CREATE TABLE ". Any other
    // statement is compared whole.
    if (sql.rfind("CREATE TABLE ", 0) != 0)
        return sql;
    // "CREATE TABLE " is 13 characters, so the next space ends the table name. For example,
    // "CREATE TABLE EXPLAIN_INSTANCE (..." becomes "CREATE TABLE EXPLAIN_INSTANCE".
    return sql.substr(0, sql.find(' ', 13));
}

} // namespace

TEST_F(ExecutionPlanTreeTest, Db2MakesOnlyMissingExplainTablesAndClearsOnlyItsOwnRows)
{
    struct TCase {
        const char* Name;
        TServerVersion Version;
        int FirstExisting; // 9: none exists
        bool ExplainFails;
    };
    // The cases cover releases 8.1 and 7.2 with no tables present, 9.7 with all present, 9.7 with
    // the first three missing, and a failing explain on 8.2.
    const TCase cases[] = {
        {"none there, 8.1", {8, 1, ""}, 9, false}, {"none there, 7.2", {7, 2, ""}, 9, false},
        {"all there", {9, 7, ""}, 0, false},       {"three missing", {9, 7, ""}, 3, false},
        {"explain fails", {8, 2, ""}, 9, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Connect(ctype::DB2, stype::DB2, c.Version);
        AnswerDb2Plan(*driver);
        // The create of the first existing table fails with state 42710, "already exists", and
        // creation stops there.
        if (c.FirstExisting < 9)
            driver
                ->OnContaining(AnsiString("CREATE TABLE ") + ExplainTables[c.FirstExisting] + " (")
                .Fails("SQL0601N The name of the object to be created is identical to the "
                       "existing name",
                       "42710");
        const AnsiString explain =
            "EXPLAIN PLAN SET QUERYNO = 666 SET QUERYTAG = 'Quendralith' FOR " + AsSent(Db2Select);
        // The failure is keyed on the exact explain text, so the earlier statements still succeed.
        if (c.ExplainFails)
            driver->On(explain).Fails("SQL0204N \"DB2INST1.EMPLOYEE\" is an undefined name.",
                                      "42704");

        const std::vector<AnsiString> sent = PressPlan(Db2Select);

        // Worked example for "three missing": FirstExisting 3 gives creates for tables 0 to 3 (the
        // fourth fails), the deletes, the explain and the read, then drops of tables 2, 1 and 0.
        std::vector<AnsiString> expected;
        const int made = c.FirstExisting;
        // min caps the creates at nine when none exists, because no failing create follows then.
        for (int table = 0; table < std::min(made + 1, 9); ++table)
            expected.push_back(AnsiString("CREATE TABLE ") + ExplainTables[table]);
        expected.insert(expected.end(), DeleteOwnRows.begin(), DeleteOwnRows.end());
        expected.push_back(explain);
        if (!c.ExplainFails)
            expected.push_back(Db2PlanQuery);
        // Only the tables this plan made are dropped, newest first, and this happens even when the
        // explain fails.
        for (int table = made - 1; table >= 0; --table)
            expected.push_back(AnsiString("DROP TABLE ") + ExplainTables[table]);
        std::vector<AnsiString> shapes;
        for (const AnsiString& sql : sent)
            shapes.push_back(Shape(sql));
        EXPECT_EQ(shapes, expected);

        // The layout of the release: SOURCE_VERSION in the keys and larger texts from 8.1 on.
        const bool release81 =
            c.Version.Major > 8 || (c.Version.Major == 8 && c.Version.Minor >= 1);
        // Each create text is checked: SOURCE_VERSION appears exactly when the release is 8.1 or
        // later and the table is not ADVISE_WORKLOAD.
        for (int table = 0; table < made; ++table) {
            const AnsiString& create = sent[table];
            SCOPED_TRACE(ExplainTables[table]);
            EXPECT_EQ(create.find("SOURCE_VERSION VARCHAR(64) NOT NULL") != AnsiString::npos,
                      release81 && table < 8);
            // From 8.1 on, no create contains CLOB(1M); before 8.1, none contains CLOB(2M).
            EXPECT_EQ(create.find(release81 ? "CLOB(1M)" : "CLOB(2M)"), AnsiString::npos);
        }
        // With all nine made, sent[1] to sent[8] are still the creates, so their texts can be
        // checked by table index.
        if (made == 9) {
            // The statement table cascades from the instance table and the stream table from the
            // statement table, so the deletes reach their rows.
            EXPECT_NE(sent[1].find("REFERENCES EXPLAIN_INSTANCE ON DELETE CASCADE"),
                      AnsiString::npos);
            EXPECT_NE(sent[6].find("REFERENCES EXPLAIN_STATEMENT ON DELETE CASCADE"),
                      AnsiString::npos);
            EXPECT_EQ(sent[7].find("SOURCE_VERSION VARCHAR(64) NOT NULL WITH DEFAULT ''") !=
                          AnsiString::npos,
                      release81);
            EXPECT_EQ(sent[8].find("COMPILABLE CHAR(17)") != AnsiString::npos, release81);
        }

        if (c.ExplainFails) {
            // A failing explain is reported once, and no plan query is sent.
            EXPECT_EQ(errors.size(), 1u);
        } else {
            EXPECT_TRUE(errors.empty()) << errors.front();
            EXPECT_EQ(Captions(),
                      (QStringList{"Operator type", "Object name", "Column count", "Total cost",
                                   "I/O cost", "CPU cost", "First row cost"}));
            // The null object name is shown empty and the null column count as "0". Floats get
            // four decimals: 1 becomes "1.0000" and 31218.4 becomes "31218.4000".
            EXPECT_EQ(Cells(Step({0})), (QStringList{"RETURN", "", "0", "15.1936", "1.0000",
                                                     "31218.4000", "7.5994"}));
            EXPECT_EQ(Cells(Step({0, 0, 0})),
                      (QStringList{"IXSCAN", "DB2INST1.PK_EMPLOYEE", "1", "7.5800", "0.0000",
                                   "15079.5000", "7.5800"}));
            // RETURN has no image. FETCH gets the nested image 3 in the nested colour, and IXSCAN
            // gets the index image 2 across to column 6, the last.
            EXPECT_EQ(Image(Step({0})), -1);
            EXPECT_EQ(Image(Step({0, 0})), 3);
            EXPECT_EQ(Colour(Step({0, 0})), FromBlueGreenRed(NestedColour));
            EXPECT_EQ(Image(Step({0, 0, 0})), 2);
            EXPECT_EQ(Colour(Step({0, 0, 0}), 6), FromBlueGreenRed(IndexColour));
        }
        // Closing and releasing lets the next case start with a new driver and an empty error
        // list.
        CloseWindow();
        TDatabaseManager::ReleaseInstance();
        errors.clear();
    }
}

// ---- painting ----

using ExecutionPlanTreeOnDisplayTest = ExecutionPlanTreeTest;

// Left of each step one band per level, in the colours of its ancestors and its own, then
// its cells in its own colour.
TEST_F(ExecutionPlanTreeOnDisplayTest, StepsArePaintedInBandsOfTheirAncestorsColours)
{
    Connect(ctype::Oracle, stype::Oracle);
    AnswerPlanTable(*driver, true);
    // The top step is the SELECT statement. The HASH JOIN is under it, with DEPT's table access
    // and PK_EMP's index scan as the join's two children.
    driver->On(OraclePlanQuery)
        .Returns(OraclePlanColumns(),
                 {{"0", "0", "Quendralith", "SELECT STATEMENT ", std::nullopt, "5", "96"},
                  {"1", "0", "Quendralith", "HASH JOIN ", std::nullopt, "5", "96"},
                  {"2", "1", "Quendralith", "TABLE ACCESS (FULL) TABLE", "DEPT", "2", "20"},
                  {"3", "1", "Quendralith", "INDEX (FULL SCAN) ", "PK_EMP", "2", "76"}});
    PressPlan("select * from emp join dept using (deptno)");
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(ShownPage(), window->ui->ExecutionPlan);
    // Events are processed so the view has laid out and painted the tree before the grab.
    QApplication::processEvents();

    TPlanTreeView* view = window->VST;
    const QImage painted = view->viewport()->grab().toImage();
    // Positions are logical, so they are scaled by the image's device pixel ratio to reach the
    // right physical pixel on high-DPI screens.
    const qreal ratio = painted.devicePixelRatio();
    // Just inside the top left corner of a band or cell: clear of lines and buttons.
    const auto colourAt = [&](int x, const QModelIndex& step) {
        // Each check reads 2 pixels right of and below the band's or cell's top-left corner.
        const int y = view->visualRect(step).top() + 2;
        return painted.pixelColor(int((x + 2) * ratio), int(y * ratio));
    };
    const QColor white = FromBlueGreenRed(NoColour);
    // 0xFFFFEE traced through FromBlueGreenRed gives red 0xEE, green 0xFF and blue 0xFF.
    const QColor hash = FromBlueGreenRed(0xFFFFEE);
    const QColor table = FromBlueGreenRed(TableColour);
    const QColor index = FromBlueGreenRed(IndexColour);
    // Each level's band is Indent wide, so a step at depth d has bands at x = 0, Indent, ... up to
    // d times Indent.
    const int indent = TPlanTreeView::Indent;
    struct TCase {
        const char* Where;
        QModelIndex Step;
        int X;
        QColor Colour;
    };
    const QModelIndex join = Step({0, 0});
    const QModelIndex dept = Step({0, 0, 0});
    const QModelIndex emp = Step({0, 0, 1});
    const int costColumn = view->columnViewportPosition(2);
    // Band 0 is the white SELECT statement's colour. The join's own band and cells are in hash's
    // colour, and each child adds its own band at 2 times Indent.
    const TCase cases[] = {
        {"join, top band", join, 0, white},           {"join, own band", join, indent, hash},
        {"join, cost", join, costColumn, hash},       {"table, top band", dept, 0, white},
        {"table, parent's band", dept, indent, hash}, {"table, own band", dept, 2 * indent, table},
        {"table, cost", dept, costColumn, table},     {"index, parent's band", emp, indent, hash},
        {"index, own band", emp, 2 * indent, index},  {"index, cost", emp, costColumn, index},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(colourAt(c.X, c.Step).name(), c.Colour.name()) << c.Where;
}
