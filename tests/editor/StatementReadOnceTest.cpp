// Between the Run command and the server a statement's text is read once. Every reading of SQL
// text goes through the tokenizer, whose readings of texts holding the statement's table are
// counted (TTokenizerReadings): a run of the SQL editor, however it goes (a query, a change and
// its question, RETURNING, a data-changing WITH, parameters bound or written in, a script, a
// definition, the selection, a plan, a program unit, inside the user's transaction or not), has
// its text read once, by the statement object every step asks; Refresh reads it no more.
#include <QTextCursor>

#include "SQLEditorWindowFixture.h"
#include "TEditorServer.h"
#include "TTokenizerReadings.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TStatementScript.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/data/TParams.h"
#include "core/text/TSQLTokenizer.h"
#include "core/text/TextRoutines.h"
#include "editor/T_ParamsPanel.h"
#include "support/RegisterConnection.h"
#include "support/TestServers.h"

namespace
{

// A reading counts only when its text holds this name. Every path below writes the table's name
// into its text, and Firebird's database is named after it too.
constexpr const char* Marker = "once_marker";

// How a path is taken: Ctrl+E on the whole text or on a part of it, the plan's Ctrl+Shift+E,
// the results' Refresh after the run before; inside the user's transaction or not.
enum class TPress { Execute, ExecuteSelected, Plan, Refresh };

// One step of the run. Press defaults to Ctrl+E on the whole text, and Values is empty for paths
// with no parameters.
struct TPath {
    const char* Name;
    const char* Text;
    TPress Press = TPress::Execute;
    bool UsersTransaction = false;
    // The parameters' values (an integer each), typed in the parameter panel first.
    std::vector<std::pair<const char*, const char*>> Values = {};
};

// Each path after the one before it, on one session.
std::vector<TPath> PathsOf(ServerType server)
{
    // The paths share one window and one session, so their order matters. Refresh reruns the query
    // just before it. "parameter written in" executes what "prepare" made. The script inserts,
    // changes and deletes row 11, so it leaves the table as it found it.
    switch (server) {
    case stype::PostgreSQL:
        return {
            {"query with a bound parameter",
             "select id, v from once_marker where id > :p order by id",
             TPress::Execute,
             false,
             {{"p", "1"}}},
            {"Refresh", "", TPress::Refresh},
            {"insert", "insert into once_marker (id, v) values (10, 'x')"},
            {"delete returning", "delete from once_marker where id = 10 returning id, v"},
            {"data-changing with",
             "with d as (update once_marker set v = 'w' where id = 1 returning id) "
             "select id from d"},
            {"copy of a delete", "copy (delete from once_marker where id = 4 returning id) to "
                                 "stdout"},
            {"prepare", "prepare once_marker_q(int) as select $1 * 2"},
            {"parameter written in",
             "execute once_marker_q(:p)",
             TPress::Execute,
             false,
             {{"p", "21"}}},
            {"script",
             "insert into once_marker (id, v) values (:n, 'a');\n"
             "update once_marker set v = 'y' where id = :n;\ndelete from once_marker where id = :n",
             TPress::Execute,
             false,
             {{"n", "11"}}},
            {"definition", "create table once_marker_2 (n int)"},
            {"program unit",
             "create function once_marker_f() returns int language plpgsql as $$ begin return "
             "1; end $$"},
            {"selection", "select 1;\nselect v from once_marker where id = 2",
             TPress::ExecuteSelected},
            {"plan", "select v from once_marker where id = 2", TPress::Plan},
            {"change in the user's transaction", "update once_marker set v = 'u' where id = 3",
             TPress::Execute, true},
            {"query in the user's transaction", "select v from once_marker where id = 3",
             TPress::Execute, true},
        };
    // The "unlock tables" text names the table only in a comment, which keeps the marker in a text
    // the server never needs, so that run is still counted.
    case stype::MySQL:
        return {
            {"query with a bound parameter",
             "select id, v from once_marker where id > :p order by id",
             TPress::Execute,
             false,
             {{"p", "1"}}},
            {"Refresh", "", TPress::Refresh},
            {"insert", "insert into once_marker (id, v) values (10, 'x')"},
            {"delete returning", "delete from once_marker where id = 10 returning id, v"},
            {"prepare", "prepare once_marker_s from 'select ? * 2'"},
            {"parameter written in",
             "execute once_marker_s using :p",
             TPress::Execute,
             false,
             {{"p", "21"}}},
            {"script",
             "insert into once_marker (id, v) values (:n, 'a');\n"
             "update once_marker set v = 'y' where id = :n;\ndelete from once_marker where id = :n",
             TPress::Execute,
             false,
             {{"n", "11"}}},
            {"definition", "create table once_marker_2 (n int)"},
            {"table locks", "lock tables once_marker write"},
            {"change with table locks held", "update once_marker set v = 'l' where id = 1"},
            {"table locks let go", "unlock tables /* once_marker */"},
            {"selection", "select 1;\nselect v from once_marker where id = 2",
             TPress::ExecuteSelected},
            {"plan", "select v from once_marker where id = 2", TPress::Plan},
            {"change in the user's transaction", "update once_marker set v = 'u' where id = 3",
             TPress::Execute, true},
        };
    // Firebird, and any other server type, has no plan path here. Its selection's first statement
    // reads rdb$database because a Firebird select needs a from clause.
    default:
        return {
            {"query with a bound parameter",
             "select id, v from once_marker where id > :p order by id",
             TPress::Execute,
             false,
             {{"p", "1"}}},
            {"Refresh", "", TPress::Refresh},
            {"insert", "insert into once_marker (id, v) values (10, 'x')"},
            {"update returning", "update once_marker set v = 'r' where id = 10 returning id, v"},
            {"selectable execute block",
             "execute block returns (n int) as begin select count(*) from once_marker into :n; "
             "suspend; end"},
            {"script",
             "insert into once_marker (id, v) values (:n, 'a');\n"
             "update once_marker set v = 'y' where id = :n;\ndelete from once_marker where id = :n",
             TPress::Execute,
             false,
             {{"n", "11"}}},
            {"definition", "create table once_marker_2 (n int)"},
            {"selection", "select 1 from rdb$database;\nselect v from once_marker where id = 2",
             TPress::ExecuteSelected},
            {"change in the user's transaction", "update once_marker set v = 'u' where id = 3",
             TPress::Execute, true},
        };
    }
}

// Each instance drives a real server of the kind in its TEditorServer, both through the editor
// window and through a separate admin connection.
class StatementReadOnceTest : public SQLEditorWindowFixture,
                              public ::testing::WithParamInterface<TEditorServer>
{
  protected:
    void SetUp() override
    {
        SQLEditorWindowFixture::SetUp();
        const ServerType server = GetParam().Type;
        // PostgreSQL runs against the PostgreSQL test server and MySQL against MariaDB, while
        // Firebird gets a new database named after the marker.
        QDB_NEED(params, server == stype::PostgreSQL ? TestServers::PostgreSQL()
                         : server == stype::MySQL    ? TestServers::MariaDB()
                                                     : TestServers::NewFirebirdDatabase(Marker));
        // The admin connection is not the window's. It makes and drops the tables outside any
        // watch, so none of its texts are counted.
        admin = std::make_unique<TCustomConnection>(GetParam().Kind, params);
        admin->Open();
        // Drops may fail because the tables or the function may not exist. The function is only
        // ever made by the PostgreSQL paths.
        for (const char* name : {"once_marker", "once_marker_2"})
            Admin("drop table " + AnsiString(name), true);
        Admin("drop function once_marker_f", true);
        // Rows 1 to 4 are the ones the paths use. The query with p = 1 returns ids 2 to 4, the
        // copy deletes id 4, and the updates change ids 1 to 3.
        Admin("create table once_marker (id integer primary key, v varchar(20))");
        Admin("insert into once_marker (id, v) values (1, 'one')");
        Admin("insert into once_marker (id, v) values (2, 'two')");
        Admin("insert into once_marker (id, v) values (3, 'three')");
        Admin("insert into once_marker (id, v) values (4, 'four')");
        // Registers a connection with the same parameters under the server's connection name,
        // before OpenWindow.
        RegisterConnection(
            GetParam().Kind, params,
            {GetParam().Connection, server, params.Server, params.User, params.Database});
        OpenWindow();
    }

    void TearDown() override
    {
        // The window closes first, so its session no longer uses the tables when the admin drops
        // them.
        CloseWindow();
        // admin stays null if SetUp ended before creating it, and then there is nothing to drop.
        if (admin)
            for (const char* name : {"once_marker_2", "once_marker"})
                Admin("drop table " + AnsiString(name), true);
        if (admin)
            Admin("drop function once_marker_f", true);
        SQLEditorWindowFixture::TearDown();
    }

    // Only an EDatabaseError can be ignored, and only when mayFail is set. Any other exception
    // always passes through.
    void Admin(const AnsiString& sql, bool mayFail = false)
    {
        try {
            admin->Client().Execute(sql);
        } catch (const EDatabaseError&) {
            if (!mayFail)
                throw;
        }
    }

    // The path's values in the parameter panel, as the user types them: the panel first shows
    // the statement's parameters (a reading of the text before the run, not counted).
    void TypeValues(const TPath& path)
    {
        // A path without values leaves the panel as the path before it left it.
        if (path.Values.empty())
            return;
        T_ParamsPanel& panel = *window->ParamsPanel;
        TParams shown;
        // TypeValues runs before the watch exists, so this reading of the text for the panel is
        // never counted.
        panel.Bind(TStatementScript(path.Text, *window->Connection).ParameterNames(true), shown);
        const std::vector<AnsiString> names = panel.Names();
        // Each panel row whose name matches a path value gets type "Integer" in column 1 and the
        // value in column 2. Rows with no match keep what they had.
        for (std::size_t row = 0; row < names.size(); ++row)
            for (const auto& [name, value] : path.Values)
                if (names[row] == name) {
                    panel.SetCell(int(row), 1, "Integer");
                    panel.SetCell(int(row), 2, value);
                }
    }

    void Take(const TPath& path)
    {
        // Up to four questions the run may ask, such as about changes or a script, are answered
        // yes, so no path stops at a question.
        prompt->Answers.assign(4, true);
        switch (path.Press) {
        case TPress::Refresh:
            // Refresh puts no text in the editor. It only reruns what the previous path left in
            // the results.
            ClickResultsBar("actRefreshData");
            return;
        case TPress::ExecuteSelected: {
            PutText(path.Text, 2);
            window->Editor->setSelection(1, 0, 1, int(std::string_view(path.Text).size()));
            PressExecute();
            return;
        }
        case TPress::Plan:
            PutText(path.Text, 1);
            // Ctrl+Shift+E goes straight to the editor widget, the plan's key.
            QTest::keyClick(window->Editor, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
            return;
        default:
            // Execute sets the text, selects all of it and runs it, so the whole text goes.
            window->Editor->setText(path.Text);
            PressSelectAll();
            PressExecute();
        }
    }

    // The window's own session, the one the runs go through and the one a user's transaction is
    // opened on.
    IBaseConnection& WindowConnection() { return *window->Connection->Connection; }

    std::unique_ptr<TCustomConnection> admin;
};

} // namespace

// The counting itself: a reading of a text holding the marker counts, of any other not.
TEST(TokenizerReadingsTest, EveryReadingOfATextHoldingTheMarkerCounts)
{
    // Count covers only the readings made while this object lives, starting from zero.
    TTokenizerReadings readings(Marker);
    TSQLTokenizer tokenizer("select v from once_marker", TSQLSyntax::Generic);
    EXPECT_EQ(readings.Count(), 1);
    // The tokenizer's constructor, Tokens and Significant each count one reading of a marked text,
    // whatever the syntax, giving 3 here.
    TSQLTokenizer::Tokens("delete from once_marker", TSQLSyntax::PostgreSQL);
    TSQLTokenizer::Significant("update once_marker set v = 1", TSQLSyntax::MySQL);
    EXPECT_EQ(readings.Count(), 3);
    TSQLTokenizer::Significant("select 1", TSQLSyntax::MySQL);
    EXPECT_EQ(readings.Count(), 3);
}

TEST_P(StatementReadOnceTest, BetweenTheRunCommandAndTheServerTheTextIsReadOnce)
{
    // Every path of this server runs in order on the same window and session.
    for (const TPath& path : PathsOf(GetParam().Type)) {
        SCOPED_TRACE(path.Name);
        // The plan path is skipped where the window's plan action is disabled.
        if (path.Press == TPress::Plan && !window->actExecutionPlan->isEnabled())
            continue;
        // A transaction is only started when none is open. The PostgreSQL query path therefore
        // runs in the transaction the change before it opened.
        if (path.UsersTransaction && !WindowConnection().InTransaction())
            WindowConnection().StartTransaction();
        TypeValues(path);
        // Clearing errors here lets the check below see only this path's errors.
        errors.clear();
        int readings = 0;
        {
            // The watch lives only around Take, so the reading TypeValues made before and anything
            // after it stay out of the count.
            const TTokenizerReadings watch(Marker);
            Take(path);
            readings = watch.Count();
        }
        ASSERT_TRUE(errors.empty()) << errors[0];
        // Refresh must not read the text at all, and every other path reads it exactly once.
        EXPECT_EQ(readings, path.Press == TPress::Refresh ? 0 : 1);
        if (path.Press == TPress::Refresh) {
            // Rows back after Refresh show the query really ran again. Ids 2 to 4 match p = 1.
            EXPECT_GT(window->GridModel->rowCount(), 0) << "the rows were fetched again";
        }
    }
    // Any transaction the paths left open is rolled back before TearDown drops the tables.
    if (WindowConnection().InTransaction())
        WindowConnection().Rollback();
}

// The three servers each run the suite, and each instance's name is the Name given in its
// TEditorServer.
INSTANTIATE_TEST_SUITE_P(
    Servers, StatementReadOnceTest,
    ::testing::Values(TEditorServer{"pg", TClientKind::PostgreSQL, ctype::PostgreSQL,
                                    stype::PostgreSQL},
                      TEditorServer{"my", TClientKind::MySQL, ctype::MySQL, stype::MySQL},
                      TEditorServer{"fb", TClientKind::Firebird, ctype::Firebird, stype::Firebird}),
    [](const auto& info) { return std::string(info.param.Name); });
