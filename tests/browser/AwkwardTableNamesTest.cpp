// The tables window on tables with awkward names: each is listed, filled and edited exactly as
// the server stores it, never as a same-named twin with the awkward part cut off.
#include <algorithm>
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QTableView>

#include "TablesServerFixture.h"
#include "browser/TAddColumnStatement.h"
#include "browser/TDataSetEditModel.h"
#include "browser/T_ChildTables.h"
#include "childwin/TStatusBar.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildTables.h"

namespace
{

class AwkwardTableNamesTest : public TablesServerFixture
{
  protected:
    // A table of that name with one column "v" holding one row: the name itself.
    void CreateNamed(const AnsiString& name)
    {
        // Builds the name as a string literal with single quotes doubled, so the stored value is
        // exactly the name: it's gives 'it''s'.
        const AnsiString value = [&] {
            AnsiString literal = "'";
            for (char c : name)
                literal += c == '\'' ? AnsiString("''") : AnsiString(1, c);
            return literal + "'";
        }();
        // Both statements go through Quoted, and the tests later expect to find the table under
        // exactly this name.
        Exec("CREATE TABLE " + Quoted(name) + " (v VARCHAR(40))");
        Exec("INSERT INTO " + Quoted(name) + " (v) VALUES (" + value + ")");
    }

    std::vector<AnsiString> Values(const AnsiString& name)
    {
        // Reads through the same Quoted name, so a check reads the table it means and not a twin.
        return Rows("SELECT v FROM " + Quoted(name));
    }

    // Selects the list row showing exactly that name.
    static bool SelectExactly(T_ChildTables& window, const AnsiString& name)
    {
        // Compares the whole cell with the name, so " lead" never matches a row showing lead;
        // false when no row matches.
        TVirtualGrid* list = window.ui->TablesList;
        for (int row = 0; row < list->GetRowCount(); ++row)
            if (list->GetCells(0, row) == name) {
                list->SetIndex(row);
                return true;
            }
        return false;
    }
};

} // namespace

TEST_P(AwkwardTableNamesTest, LeadingBlankNamesTheTableNotItsTrimmedTwin)
{
    // Both tables exist side by side, so a path that trims the blank lands on the twin, and the
    // checks on CurrentTable and on the twin's value catch it.
    const AnsiString awkward = N(" lead");
    const AnsiString twin = N("lead");
    CreateNamed(awkward);
    CreateNamed(twin);
    std::unique_ptr<T_ChildTables> window(OpenWindow());
    const std::vector<AnsiString> listed = ListNames(*window);
    // The listing must hold the untrimmed name followed by ":0".
    EXPECT_NE(std::find(listed.begin(), listed.end(), awkward + ":0"), listed.end())
        << ::testing::PrintToString(listed);

    ASSERT_TRUE(Select(*window, " lead"));
    EXPECT_EQ(window->CurrentTable, awkward);
    EXPECT_EQ(window->ui->ColumnsGrid->GetCells(0, 0), N("v"));
    QAbstractItemModel* model = window->ui->DBGrid->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data().toString().toStdString(), awkward);
    // The edit is applied through the window; only the awkward table may change, while the twin
    // still holds its own name.
    ASSERT_TRUE(model->setData(model->index(0, 0), "edited", Qt::EditRole));
    window->actApplyUpdates->trigger();
    EXPECT_EQ(Values(awkward), (std::vector<AnsiString>{"edited"}));
    EXPECT_EQ(Values(twin), (std::vector<AnsiString>{twin}));
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// Every path of the window on each awkward name: listed, selected, its columns, indexes and
// properties shown, its rows opened and counted, a row edited, one inserted and one deleted
// with Apply, a column added with a comment, and the table dropped; a canary table keeps its
// row throughout.
TEST_P(AwkwardTableNamesTest, EveryPathUsesTheNameAsStored)
{
    // The canary is made without Quoted and checked at the end, because one name below holds a
    // statement that drops it.
    const AnsiString canary = N("canary");
    Exec("CREATE TABLE " + canary + " (v VARCHAR(40))");
    Exec("INSERT INTO " + canary + " (v) VALUES ('alive')");
    // The names hold a double quote, a single quote, a backtick, a blank, capitals, a reserved
    // word, a dot, bytes written as hex escapes and a statement separator.
    const AnsiString names[] = {"q\"x",
                                "it's",
                                "b`t",
                                "in side",
                                "Mixed Cs",
                                "order",
                                "a.b",
                                "n\xC3\xA4\xC3\xAFve",
                                "x; drop table " + canary + "; --"};
    for (const AnsiString& name : names) {
        CreateNamed(name);
        // Each table also gets an index named after it with "_i", which the indexes grid must show
        // in its first row.
        Exec("CREATE INDEX " + Quoted(name + "_i") + " ON " + Quoted(name) + " (v)");
    }
    std::unique_ptr<T_ChildTables> window(OpenWindow());
    ISQL& sql = *connection->SQL;
    for (const AnsiString& name : names) {
        SCOPED_TRACE(name);
        // ASSERT ends the whole test at the first name the list cannot show, since every later
        // step needs that table selected.
        ASSERT_TRUE(SelectExactly(*window, name));
        EXPECT_EQ(window->CurrentTable, name);
        EXPECT_EQ(window->ui->ColumnsGrid->GetCells(0, 0), N("v"));
        QAbstractItemModel* model = window->ui->DBGrid->model();
        ASSERT_EQ(model->rowCount(), 1);
        EXPECT_EQ(model->index(0, 0).data().toString().toStdString(), name);
        EXPECT_EQ(window->ui->IndexesGrid->GetCells(0, 0), name + "_i");
        EXPECT_GT(window->ui->InfoGrid->GetRowCount(), 0);
        window->actRowsCount->trigger();
        // Counting rows reports its result in the status bar's panel 3.
        EXPECT_EQ(statusBar->PanelText(3), "Real. Rows: 1");

        // Edit, insert and delete each go through Apply, and the server is read after each:
        // "edited" after the edit, 2 rows after the insert, and only "new" after the delete.
        ASSERT_TRUE(model->setData(model->index(0, 0), "edited", Qt::EditRole));
        window->actApplyUpdates->trigger();
        EXPECT_EQ(Values(name), (std::vector<AnsiString>{"edited"}));
        window->actInsert->trigger();
        ASSERT_TRUE(
            model->setData(model->index(window->DataModel->InsertRow(), 0), "new", Qt::EditRole));
        window->actApplyUpdates->trigger();
        EXPECT_EQ(Rows("SELECT count(*) FROM " + Quoted(name)), (std::vector<AnsiString>{"2"}));
        ASSERT_TRUE(SelectExactly(*window, name)); // reread: the grid shows both rows
        // Makes the row reading "edited" current, wherever the reread put it, so Delete removes
        // that row and keeps "new".
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == "edited")
                window->ui->DBGrid->setCurrentIndex(model->index(row, 0));
        window->actDelete->trigger();
        window->actApplyUpdates->trigger();
        EXPECT_EQ(Values(name), (std::vector<AnsiString>{"new"}));

        TColumnEntries entries;
        entries.Table = name;
        // The double quotes make the dot part of the new column's name.
        entries.Column = "\"c.d\"";
        entries.DataType = "int";
        entries.Comment = "added";
        for (const AnsiString& statement :
             {TAddColumnStatement::Build(sql, Server(), entries),
              TAddColumnStatement::CommentStatement(sql, Server(), entries)})
            if (!statement.empty())
                NewQuery(connection, false)->ExecSQL(statement);
        // The new column exists as c.d and is NULL in the one remaining row.
        EXPECT_EQ(
            Rows("SELECT count(*) FROM " + Quoted(name) + " WHERE " + Quoted("c.d") + " IS NULL"),
            (std::vector<AnsiString>{"1"}));
    }
    // Drops each table through the dialect's DropTableObject, with the name as stored.
    for (const AnsiString& name : names)
        sql.DropTableObject(name, tkTable);
    // The old window is destroyed before a new one opens, so the new list is read from the server
    // after the drops.
    window.reset();
    window.reset(OpenWindow());
    // Only the canary and the fixture's two tables remain, each followed by ":0".
    EXPECT_EQ(ListNames(*window),
              (std::vector<AnsiString>{canary + ":0", N("t_child") + ":0", N("t_parent") + ":0"}));
    // The canary's row survived every step, the name holding a drop statement included.
    EXPECT_EQ(Values(canary), (std::vector<AnsiString>{"alive"}));
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// Each test runs on PostgreSQL, MariaDB and Firebird.
INSTANTIATE_TEST_SUITE_P(Servers, AwkwardTableNamesTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
