// Every word a server reserves, as the name of a table and of a column: made through the
// add-table, column and index dialogs' statements, shown in every tab of the tables window,
// edited in its data grid, and written by its scripts, which run as they stand; a canary
// table keeps its row throughout.
#include "support/ReservedWordTables.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTableView>

#include "DataGridInput.h"
#include "TablesServerFixture.h"
#include "browser/TAddColumnStatement.h"
#include "browser/TCreateTableStatement.h"
#include "browser/TDataSetEditModel.h"
#include "browser/TIndexStatement.h"
#include "browser/TTableScripts.h"
#include "browser/TTablesActions.h"
#include "browser/T_ChildTables.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/data/TParams.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildTables.h"

namespace
{

class ReservedWordTablesTest : public TablesServerFixture
{
  protected:
    TClientKind Kind() const
    {
        return GetParam() == TTestServer::PostgreSQL ? TClientKind::PostgreSQL
               : GetParam() == TTestServer::MariaDB  ? TClientKind::MySQL
                                                     : TClientKind::Firebird;
    }
    AnsiString Q(const AnsiString& name) const { return ReservedWordTables::Quoted(Kind(), name); }

    // Runs statements in one transaction where the server takes DDL in one.
    void ExecAll(const std::vector<AnsiString>& statements)
    {
        IBaseConnection& session = *connection->GetConnection();
        session.StartTransaction();
        for (const AnsiString& statement : statements)
            Exec(statement);
        session.Commit();
    }

    // Runs a script as it stands, its parameters given these values.
    int RunScript(const AnsiString& script, const std::vector<std::pair<AnsiString, int>>& values)
    {
        std::shared_ptr<IBaseQuery> query = NewQuery(connection, false);
        for (const auto& [name, value] : values)
            query->Params->CreateParam(ftInteger, name, pdInput).SetAsString(std::to_string(value));
        return query->ExecSQL(script);
    }

    AnsiString Copied(QAction* script)
    {
        EXPECT_TRUE(script->isEnabled());
        script->trigger();
        return QApplication::clipboard()->text().toStdString();
    }

    // Makes a table per word (an "id" key and the word as its other column) and one table
    // with every word as a column, through the add-table dialog's statement; an index over
    // word columns through the index dialog's; word columns added through the column
    // dialog's (the same quoting of typed names, so a few words show it).
    void CreateThroughDialogs(const std::vector<AnsiString>& words)
    {
        ISQL& sql = *connection->SQL;
        const TNewColumn id = {"id", "INTEGER", "", true, true};
        std::vector<AnsiString> tables;
        std::vector<TNewColumn> everyWord = {id};
        for (const AnsiString& word : words) {
            tables.push_back(TCreateTableStatement::Build(
                sql, Server(), word, {id, {word, "INTEGER", "", false, false}}));
            everyWord.push_back({word, "INTEGER", "", false, false});
        }
        tables.push_back(TCreateTableStatement::Build(sql, Server(), "kw_columns", everyWord));
        tables.push_back(TCreateTableStatement::Build(sql, Server(), "kw_added", {id}));
        tables.push_back("CREATE TABLE canary (v VARCHAR(10))");
        ExecAll(tables);
        std::vector<AnsiString> changes;
        for (std::size_t i = 0; i < 10; ++i) {
            TColumnEntries column;
            column.Table = N("kw_added");
            column.Column = words[i * words.size() / 10];
            column.DataType = "INTEGER";
            changes.push_back(TAddColumnStatement::Build(sql, Server(), column));
        }
        TIndexEntries index;
        index.Table = N("kw_columns");
        index.Name = "kw_columns_ix";
        index.Columns.assign(words.begin(), words.begin() + 8);
        changes.push_back(TIndexStatement::Build(sql, Server(), index));
        ExecAll(changes);
        std::vector<AnsiString> rows = {"INSERT INTO canary (v) VALUES ('alive')"};
        AnsiString names = "id";
        AnsiString values = "1";
        for (const AnsiString& word : words) {
            rows.push_back("INSERT INTO " + Q(word) + " (id, " + Q(word) + ") VALUES (1, 1)");
            names += ", " + Q(word);
            values += ", 1";
        }
        rows.push_back("INSERT INTO kw_columns (" + names + ") VALUES (" + values + ")");
        ExecAll(rows);
    }
};

// One window walks every word's table: its tabs are filled, a cell of its word column is
// typed and applied, and its SELECT, UPDATE, DELETE and INSERT scripts run as they stand (in
// one transaction of the user's, which the grid's Apply joins). The CREATE script of the table
// with every word as a column makes that table again.
TEST_P(ReservedWordTablesTest, EveryWordAsTableAndColumnThroughTheWindowTheGridAndTheScripts)
{
    const std::vector<AnsiString> words = ReservedWordTables::Words(Kind(), Other().Client());
    ASSERT_GT(words.size(), 100u);
    CreateThroughDialogs(words);
    ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);

    std::unique_ptr<T_ChildTables> window(OpenWindow());
    window->resize(900, 700);
    window->show();
    QTableView* grid = window->ui->DBGrid;
    TTablesActions& actions = *window->Actions;
    IBaseConnection& session = *connection->GetConnection();
    session.StartTransaction();
    for (const AnsiString& word : words) {
        SCOPED_TRACE(word);
        ASSERT_TRUE(Select(*window, word));
        TVirtualGrid& columns = *window->ui->ColumnsGrid;
        ASSERT_EQ(columns.GetRowCount(), 2);
        EXPECT_EQ(columns.GetCells(0, 1), word);
        EXPECT_EQ(window->ui->ConstraintsGrid->GetCells(9, 0), "P");
        EXPECT_GT(window->ui->InfoGrid->GetRowCount(), 0);
        ASSERT_EQ(grid->model()->rowCount(), 1);

        ASSERT_TRUE(DataGridInput::Type(
            grid, 0, DataGridInput::ColumnOf(grid, QString::fromStdString(word)), "2"));
        ASSERT_TRUE(DataGridInput::ChooseFromMenu(grid, 0, "&Apply changes"));
        EXPECT_EQ(Rows(Copied(actions.actSelectToCpd)), (std::vector<AnsiString>{"1|2"}));
        const AnsiString parameter = TTableScripts::ParameterName(word);
        EXPECT_EQ(RunScript(Copied(actions.actUpdateToCpd), {{"id", 1}, {parameter, 3}}), 1);
        EXPECT_EQ(RunScript(Copied(actions.actDeleteToCpd), {{"id", 1}}), 1);
        EXPECT_EQ(RunScript(Copied(actions.actInsertToCpd), {{"id", 1}, {parameter, 4}}), 1);
        EXPECT_EQ(Rows("SELECT id, " + Q(word) + " FROM " + Q(word)),
                  (std::vector<AnsiString>{"1|4"}));
        ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    }
    session.Commit();

    // Every word as a column: one edit writes them all, a row goes in and one goes out.
    ASSERT_TRUE(Select(*window, "kw_columns"));
    EXPECT_EQ(window->ui->ColumnsGrid->GetRowCount(), int(words.size()) + 1);
    EXPECT_GT(window->ui->IndexesGrid->GetRowCount(), 0);
    const int last = DataGridInput::ColumnOf(grid, QString::fromStdString(words.back()));
    ASSERT_TRUE(DataGridInput::Type(grid, 0, last, "7"));
    ASSERT_TRUE(DataGridInput::ChooseFromMenu(grid, 0, "&Insert new row"));
    ASSERT_TRUE(DataGridInput::Type(grid, window->DataModel->InsertRow(), 0, "2"));
    ASSERT_TRUE(DataGridInput::ChooseFromMenu(grid, 0, "&Apply changes"));
    const AnsiString byId = "SELECT id, " + Q(words.back()) + " FROM kw_columns ORDER BY id";
    EXPECT_EQ(Rows(byId), (std::vector<AnsiString>{"1|7", "2|<null>"}));
    int first = 0;
    while (first < grid->model()->rowCount() &&
           grid->model()->index(first, 0).data().toString() != "1")
        ++first;
    ASSERT_TRUE(DataGridInput::ChooseFromMenu(grid, first, "&Delete current row"));
    ASSERT_TRUE(DataGridInput::ChooseFromMenu(grid, 0, "&Apply changes"));
    EXPECT_EQ(Rows(byId), (std::vector<AnsiString>{"2|<null>"}));
    const AnsiString create = Copied(actions.actCreateToCpd);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    window.reset();

    std::vector<AnsiString> statements = {"DROP TABLE kw_columns"};
    for (QString statement : QString::fromStdString(create).split(";\n")) {
        if (statement.endsWith(';'))
            statement.chop(1);
        statements.push_back(statement.toStdString());
    }
    ExecAll(statements);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM kw_columns"), (std::vector<AnsiString>{"0"}));
    EXPECT_EQ(Rows("SELECT v FROM canary"), (std::vector<AnsiString>{"alive"}));
}

INSTANTIATE_TEST_SUITE_P(Servers, ReservedWordTablesTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);

} // namespace
