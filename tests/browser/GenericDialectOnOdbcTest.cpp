// A data source whose driver names no known server (SQLite through ODBC), used as a user does:
// the tables window lists its tables and shows their columns, and the SQL editor runs a
// SELECT and an INSERT there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include "browser/T_ChildTables.h"
#include "childwin/TCompletionFormat.h"
#include "childwin/TCompletionPopup.h"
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
#include "core/ui/T_dlgGlobals.h"
#include "dialects/DialectFactory.h"
#include "dialects/ISQL.h"
#include "dialects/TStandard.h"
#include "editor/T_ChildSQL.h"
#include "support/PaintedText.h"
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

    // Connects to the source the way the connect step registers an ODBC source of no known
    // kind, whatever its driver; the client of the connection.
    TClientConnection& ConnectAsGeneric(const TConnectParams& params)
    {
        TDatabaseManager* manager = TDatabaseManager::Instance();
        TCustomConnection* component =
            manager->Own(std::make_unique<TCustomConnection>(TClientKind::ODBC, params));
        component->Open();
        manager->AddConnection(component, {ctype::ODBC, stype::Other, params.Server, "", ""});
        connection = manager->GetCurrent();
        EXPECT_TRUE(dynamic_cast<TStandard*>(connection->SQL.get()));
        return component->Client();
    }

    // Connects to the source with a database file of the test's own, made with the
    // fixture's tables.
    void Connect(const std::string& source)
    {
        TConnectParams params;
        params.Server = source;
        params.Database = folder.path().toStdString() + "/generic.sqlite";
        TClientConnection& client = ConnectAsGeneric(params);
        client.Execute("CREATE TABLE kinds (id INTEGER NOT NULL, name VARCHAR(20), "
                       "price NUMERIC(10,2), note TEXT, born DATE, ratio DOUBLE, pic BLOB)");
        client.Execute("CREATE TABLE \"it's \"\"odd\"\"\" (v VARCHAR(40))");
        client.Execute("CREATE TABLE big_rows (id INTEGER NOT NULL, label VARCHAR(30))");
        client.Execute("INSERT INTO big_rows (id, label) WITH RECURSIVE n(x) AS (SELECT 1 "
                       "UNION ALL SELECT x + 1 FROM n WHERE x < " +
                       std::to_string(BigRows) + ") SELECT x, 'row ' || x FROM n");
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

    // The driver describes every result column as nullable, NUMERIC as floating point and a
    // BLOB as a binary of 255 bytes.
    ASSERT_TRUE(Select("kinds"));
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(Columns(),
              (std::vector<AnsiString>{"id|Integer (4)|0", "name|String (21)|0",
                                       "price|Float (8)|0", "note|Memo (0)|0", "born|Date (4)|0",
                                       "ratio|Float (8)|0", "pic|Bytes (255)|0"}));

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

namespace
{

// One column as the columns tab and the completion list show it: its name, its type text
// (the field the driver's description makes, and the bytes its value takes), and whether the
// list paints the type in green (character data) rather than navy.
struct TShownColumn {
    const char* Name;
    const char* Type;
    bool Green;
};

// A data source of a server whose driver is taken as of no known kind, and a table of
// fixed-length, national and binary columns as its server writes them.
struct TKindsSource {
    const char* Name;
    const char* Dsn;
    std::optional<TConnectParams> (*Login)();
    const char* Columns;
    std::vector<TShownColumn> Shown;
};

std::optional<TConnectParams> NoLogin()
{
    return TConnectParams{};
}

class GenericColumnTypesOnDisplay : public GenericDialectOnOdbcTest,
                                    public ::testing::WithParamInterface<TKindsSource>
{
  protected:
    // The table's name: one of its own for every run side by side.
    static AnsiString Table()
    {
        return "generic_kinds_" + QGuiApplication::platformName().toStdString();
    }

    void ConnectWithTable(const std::string& dsn, const TConnectParams& login)
    {
        TConnectParams params = login;
        params.Server = dsn;
        params.Database = GetParam().Login == &NoLogin
                              ? folder.path().toStdString() + "/kinds.sqlite"
                              : AnsiString();
        TClientConnection& client = ConnectAsGeneric(params);
        client.Execute("DROP TABLE IF EXISTS " + Table());
        client.Execute("CREATE TABLE " + Table() + " (" + GetParam().Columns + ")");
    }
};

} // namespace

TEST_P(GenericColumnTypesOnDisplay, ColumnsShowTheFieldKindsTextsAndColours)
{
    QDB_NEED(dsn, TestServers::OdbcDataSource(GetParam().Dsn));
    QDB_NEED(login, GetParam().Login());
    ConnectWithTable(dsn, login);
    tables.reset(CreateChildTables(nullptr, &statusBarField));
    tables->resize(900, 600);
    tables->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tables.get()));
    QApplication::processEvents();
    ASSERT_TRUE(errors.empty()) << errors.front();
    const AnsiString listed = [&] {
        TVirtualGrid* list = tables->ui->TablesList;
        for (int row = 0; row < list->GetRowCount(); ++row)
            if (list->GetCells(0, row).ends_with(Table()))
                return list->GetCells(0, row);
        return AnsiString();
    }();
    ASSERT_FALSE(listed.empty()) << "the table is listed";
    ASSERT_TRUE(Select(listed));
    ASSERT_TRUE(errors.empty()) << errors.front();

    // The columns tab as painted: each row's name and type text.
    TVirtualGrid* grid = tables->ui->ColumnsGrid;
    std::vector<AnsiString> shown, expected;
    for (int row = 0; row < grid->GetRowCount(); ++row) {
        const QModelIndex type = grid->model()->index(row, 1);
        EXPECT_GT(PaintedText::InkAmount(PaintedText::Shown(grid, type)), 0) << "row " << row;
        shown.push_back(grid->GetCells(0, row) + "|" + grid->GetCells(1, row));
    }
    for (const TShownColumn& column : GetParam().Shown)
        expected.push_back(AnsiString(column.Name) + "|" + column.Type);
    EXPECT_EQ(shown, expected);

    // The completion list of the table's columns: the same texts, painted green or navy.
    TStrings insert, items;
    connection->SQL->FillColumnNames(&insert, &items, listed);
    TCompletionPopup popup(&T_dlgGlobals::Instance().ImageListTables, {"Ca", "CONSTRUCTOR_ABC"},
                           400);
    QList<QPair<QString, QString>> rows;
    for (int i = 0; i < items.Count(); ++i)
        rows.append({QString::fromStdString(insert[i]), QString::fromStdString(items[i])});
    popup.SetItems(rows);
    popup.ShowAt(tables->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    ASSERT_EQ(popup.Count(), int(GetParam().Shown.size()));
    for (int row = 0; row < popup.Count(); ++row) {
        const TShownColumn& column = GetParam().Shown[size_t(row)];
        SCOPED_TRACE(column.Name);
        EXPECT_EQ(TCompletionFormat::Parse(popup.DisplayText(row).toStdString()).ColumnText(1),
                  column.Type);
        const TCompletionFormat item =
            TCompletionFormat::Parse(popup.DisplayText(row).toStdString());
        ASSERT_EQ(item.Columns.size(), 2u);
        ASSERT_FALSE(item.Columns[1].empty());
        EXPECT_EQ(item.Columns[1][0].Color, column.Green ? 0x008000u : 0x800000u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, GenericColumnTypesOnDisplay,
    ::testing::Values(
        // SQLite's driver describes a column by its declared type's name: CHAR and NCHAR as
        // VARCHAR, BINARY as VARCHAR too, VARBINARY as itself.
        TKindsSource{"sqlite",
                     "qdb_sqlite",
                     &NoLogin,
                     "c CHAR(10), n NCHAR(10), b BINARY(8), v VARBINARY(16), s VARCHAR(20), "
                     "i INTEGER",
                     {{"c", "String (11)", false},
                      {"n", "String (11)", false},
                      {"b", "String (9)", false},
                      {"v", "VarBytes (18)", false},
                      {"s", "String (21)", false},
                      {"i", "Integer (4)", false}}},
        // psqlODBC's Unicode driver: every text column as a wide one, bytea as a long binary,
        // uuid as a GUID of 37 characters.
        TKindsSource{"pg",
                     "qdb_pg",
                     &TestServers::PostgreSQL,
                     "c char(10), n national character(10), v bytea, u uuid, s varchar(20), "
                     "i integer NOT NULL",
                     {{"c", "WideString (4)", false},
                      {"n", "WideString (4)", false},
                      {"v", "Blob (0)", false},
                      {"u", "Guid (38)", false},
                      {"s", "WideString (4)", false},
                      {"i", "Integer (4)", false}}},
        // MariaDB's Unicode driver: every text column as a wide one, BINARY and VARBINARY as
        // themselves.
        TKindsSource{"my",
                     "qdb_my",
                     &TestServers::MariaDB,
                     "c CHAR(10), n NCHAR(10), b BINARY(8), v VARBINARY(16), s VARCHAR(20), "
                     "i INT NOT NULL",
                     {{"c", "WideString (4)", false},
                      {"n", "WideString (4)", false},
                      {"b", "Bytes (8)", false},
                      {"v", "VarBytes (18)", false},
                      {"s", "WideString (4)", false},
                      {"i", "Integer (4)", false}}}),
    [](const auto& info) { return std::string(info.param.Name); });
