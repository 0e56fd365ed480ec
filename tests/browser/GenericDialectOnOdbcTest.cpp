// A data source whose driver names no known server (SQLite through ODBC), used as a user does:
// the tables window lists its tables and shows their columns, and the SQL editor runs a
// SELECT and an INSERT there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "browser/T_ChildTables.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TStatusBar.h"
#include "childwin/TSynEdit.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/VirtualGrid.h"
#include "core/settings/TConfig.h"
#include "core/settings/TPreferences.h"
#include "core/settings/TSettingsStore.h"
#include "core/ui/ErrorBox.h"
#include "dialects/DialectFactory.h"
#include "dialects/ISQL.h"
#include "dialects/TStandard.h"
#include "editor/T_ChildSQL.h"
#include "support/TestServers.h"
#include "ui_T_ChildTables.h"

namespace
{

// A blank, a quote and a double quote: every quoting the name passes through must hold.
const AnsiString AwkwardName = "it's \"odd\"";
const int BigRows = 1000000;

class GenericDialectOnOdbcTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        TSettingsStore::SetFolder(folder.path().toStdString() + "/config");
        TConfig::Instance()->Close();
        TPreferences::Instance()->ProgramFolder = folder.path().toStdString() + "/program/";
        TDatabaseManager::ReleaseInstance();
        InstallDialectFactory();
        previousBox = ErrorBox::SetHandler(
            [this](const AnsiString& message, const AnsiString&) { errors.push_back(message); });
        statusBar = std::make_unique<TStatusBar>();
        statusBarField = statusBar.get();
    }

    void TearDown() override
    {
        tables.reset();
        if (editor) {
            editor->close();
            QApplication::processEvents();
        }
        statusBar.reset();
        ErrorBox::SetHandler(previousBox);
        TDatabaseManager::ReleaseInstance();
        TConfig::Instance()->Close();
        TSettingsStore::SetFolder("");
    }

    // Connects to the source with a database file of the test's own, made with the
    // fixture's tables, the way the connect step registers an ODBC source of no known kind.
    void Connect(const std::string& source)
    {
        TConnectParams params;
        params.Server = source;
        params.Database = folder.path().toStdString() + "/generic.sqlite";
        TDatabaseManager* manager = TDatabaseManager::Instance();
        TCustomConnection* component =
            manager->Own(std::make_unique<TCustomConnection>(TClientKind::ODBC, params));
        component->Open();
        TClientConnection& client = component->Client();
        client.Execute("CREATE TABLE kinds (id INTEGER NOT NULL, name VARCHAR(20), "
                       "price NUMERIC(10,2), note TEXT, born DATE, ratio DOUBLE, pic BLOB)");
        client.Execute("CREATE TABLE \"it's \"\"odd\"\"\" (v VARCHAR(40))");
        client.Execute("CREATE TABLE big_rows (id INTEGER NOT NULL, label VARCHAR(30))");
        client.Execute("INSERT INTO big_rows (id, label) WITH RECURSIVE n(x) AS (SELECT 1 "
                       "UNION ALL SELECT x + 1 FROM n WHERE x < " +
                       std::to_string(BigRows) + ") SELECT x, 'row ' || x FROM n");
        manager->AddConnection(component, {ctype::ODBC, stype::Other, source, "", ""});
        connection = manager->GetCurrent();
        ASSERT_TRUE(dynamic_cast<TStandard*>(connection->SQL.get()));
    }

    std::vector<AnsiString> ListedNames()
    {
        std::vector<AnsiString> names;
        TVirtualGrid* list = tables->ui->TablesList;
        for (int row = 0; row < list->GetRowCount(); ++row)
            names.push_back(list->GetCells(0, row) + ":" + std::to_string(list->GetImage(row)));
        std::sort(names.begin(), names.end());
        return names;
    }

    bool Select(const AnsiString& name)
    {
        TVirtualGrid* list = tables->ui->TablesList;
        for (int row = 0; row < list->GetRowCount(); ++row)
            if (list->GetCells(0, row) == name) {
                list->SetIndex(row);
                QApplication::processEvents();
                return true;
            }
        return false;
    }

    // The columns grid: name, type text, required, and "+" for a checked row.
    std::vector<AnsiString> Columns()
    {
        std::vector<AnsiString> rows;
        TVirtualGrid* grid = tables->ui->ColumnsGrid;
        for (int row = 0; row < grid->GetRowCount(); ++row)
            rows.push_back(grid->GetCells(0, row) + "|" + grid->GetCells(1, row) + "|" +
                           grid->GetCells(2, row) + (grid->GetChecked(row) ? "+" : ""));
        return rows;
    }

    long long Count(const AnsiString& sql)
    {
        auto cursor = connection->GetConnection()->GetComponent()->Client().Open(sql);
        std::vector<TCellRef> row(1);
        cursor->Fetch(row);
        return std::stoll(std::string(row[0].Data, row[0].Size));
    }

    QTemporaryDir folder;
    TManagedConnection* connection = nullptr;
    std::unique_ptr<TStatusBar> statusBar;
    TStatusBar* statusBarField = nullptr;
    std::unique_ptr<T_ChildTables> tables;
    T_ChildSQL* editor = nullptr;
    std::vector<AnsiString> errors;
    ErrorBox::Handler previousBox;
};

} // namespace

TEST_F(GenericDialectOnOdbcTest, TablesWindowListsTheTablesAndShowsTheirColumns)
{
    QDB_NEED(source, TestServers::OdbcDataSource("qdb_sqlite"));
    Connect(source);
    tables.reset(CreateChildTables(nullptr, &statusBarField));
    QApplication::processEvents();
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(ListedNames(),
              (std::vector<AnsiString>{"big_rows:0", AnsiString(AwkwardName) + ":0", "kinds:0"}));

    // The driver describes every result column as nullable and NUMERIC as floating point.
    ASSERT_TRUE(Select("kinds"));
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(Columns(),
              (std::vector<AnsiString>{"id|Integer (4)|0", "name|String (21)|0",
                                       "price|Float (8)|0", "note|Memo (0)|0", "born|Date (4)|0",
                                       "ratio|Float (8)|0", "pic|Blob (0)|0"}));

    ASSERT_TRUE(Select(AwkwardName));
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(Columns(), std::vector<AnsiString>{"v|String (41)|0"});

    // A million rows: the columns come from the result's description, no row is read.
    ASSERT_TRUE(Select("big_rows"));
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(Columns(), (std::vector<AnsiString>{"id|Integer (4)|0", "label|String (31)|0"}));
    connection->SQL->FillColumns(tables->ui->ColumnsGrid->Model(), "big_rows");
    EXPECT_EQ(connection->SQL->Query->GetRecordCount(), 0);
    EXPECT_EQ(tables->ui->ColumnsGrid->GetRowCount(), 2);

    TStrings insert, items{"old"};
    connection->SQL->FillColumnNames(&insert, &items, AwkwardName);
    EXPECT_EQ(items[0], "v\\column{}\\color{clNavy}String (41)");
    connection->SQL->FillCompletionObjects(&insert, &items);
    EXPECT_EQ(insert.Count(), 3);
    EXPECT_EQ(items[0], insert[0]) << "plain names in both lists";
    TStrings names{"kept"};
    connection->SQL->FillTableNames(&names);
    EXPECT_EQ(names.Count(), 4);
    EXPECT_EQ(names[0], "kept");
}

TEST_F(GenericDialectOnOdbcTest, SqlEditorRunsASelectAndAnInsert)
{
    QDB_NEED(source, TestServers::OdbcDataSource("qdb_sqlite"));
    Connect(source);
    auto prompt = std::make_shared<TScriptedPrompt>();
    editor = T_ChildWin::Create<T_ChildSQL>(nullptr, &statusBarField, prompt);
    editor->resize(800, 600);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    editor->Editor->setFocus();

    editor->Editor->setText("select id, label from big_rows where id <= 3 order by id");
    QTest::keyClick(editor->Editor, Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(editor->GridModel->rowCount(), 3);
    EXPECT_EQ(editor->GridModel->index(2, 1).data().toString(), "row 3");

    editor->Editor->setText("insert into \"it's \"\"odd\"\"\" (v) values ('x')");
    prompt->Answers = {true};
    // A running box of the first statement hands the window back a moment after it closes;
    // the shortcut reaches only the active window, as the user's key does.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    QTest::keyClick(editor->Editor, Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Text, "1 row will be affected.\nDo you accept?");
    EXPECT_EQ(Count("select count(*) from \"it's \"\"odd\"\"\""), 1);
}
