// The tables window on an Oracle connection, made as a connect makes it, over the scripted
// driver: the list, the detail tabs and the row estimate a user sees for a table whose
// foreign key points into another schema.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "browser/TTablesActions.h"
#include "browser/T_ChildTables.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TStatusBar.h"
#include "core/access/TDatabaseManager.h"
#include "core/grid/VirtualGrid.h"
#include "core/settings/TConfig.h"
#include "core/settings/TSettingsStore.h"
#include "core/ui/ErrorBox.h"
#include "dialects/DialectFactory.h"
#include "dialects/ISQL.h"
#include "support/PaintedText.h"
#include "support/RegisterConnection.h"
#include "support/ScreenClick.h"
#include "support/TScriptedConnection.h"
#include "ui_T_ChildTables.h"

namespace
{

// Builds a string column of width 128 for the scripted driver's result sets.
TColumnInfo Text(const char* name)
{
    return TScriptedConnection::Column(name, ftString, 128);
}

// Builds a BCD number column, the type the scripted answers use for Oracle NUMBER values.
TColumnInfo Number(const char* name)
{
    return TScriptedConnection::Column(name, ftBCD);
}

// Joins the first `columns` cells of each grid row with "|", keeping the grid's row order. An
// empty cell leaves nothing between separators: LOC_ID, NUMBER and a blank third cell give
// "LOC_ID|NUMBER|".
std::vector<AnsiString> Cells(TVirtualGrid& grid, int columns)
{
    std::vector<AnsiString> rows;
    for (int row = 0; row < grid.GetRowCount(); ++row) {
        AnsiString text;
        // The separator goes before every column but the first, so a row never ends in "|".
        for (int column = 0; column < columns; ++column)
            text += (column ? "|" : "") +
                    grid.model()->index(row, column).data().toString().toStdString();
        rows.push_back(text);
    }
    return rows;
}

// Each test gets a new settings folder, a new database manager whose current connection is the
// scripted Oracle one, error boxes captured into `errors`, and a status bar of its own.
class T_ChildTablesOracleTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The settings store is pointed into this temporary folder next, so the folder must exist.
        ASSERT_TRUE(settings.isValid());
        // The config is closed before the settings folder is switched; TearDown closes it again
        // before clearing the folder.
        TConfig::Instance()->Close();
        TSettingsStore::SetFolder(settings.path().toStdString());
        // Drops any manager left from an earlier test, so this test's connection is registered on
        // a new one.
        TDatabaseManager::ReleaseInstance();
        InstallDialectFactory();
        auto scripted = std::make_unique<TScriptedConnection>();
        // Ownership passes to RegisterConnection below; `driver` stays usable only until TearDown
        // releases the manager.
        driver = scripted.get();
        // The answers must be in place before registering: the first test reads the server version
        // right after SetUp, so registering already ran the V$VERSION query.
        Script();
        RegisterConnection(std::move(scripted),
                           {ctype::Oracle, stype::Oracle, "orcl", "scott", ""});
        // Each error message goes into `errors` in place of a box; the previous handler is
        // restored in TearDown.
        previous = ErrorBox::SetHandler(
            [this](const AnsiString& message, const AnsiString&) { errors.push_back(message); });
        statusBar = std::make_unique<TStatusBar>();
        // CreateChildTables receives the address of this raw pointer, while `statusBar` owns the
        // object.
        statusBarField = statusBar.get();
    }
    void TearDown() override
    {
        ErrorBox::SetHandler(previous);
        statusBar.reset();
        TDatabaseManager::ReleaseInstance();
        TConfig::Instance()->Close();
        TSettingsStore::SetFolder("");
    }

    // What an Oracle server answers for the login user SCOTT and the table EMP.
    void Script()
    {
        // The driver answers any statement containing the given text. SCOTT is the login user, the
        // owner the lists below use.
        driver->OnContaining("FROM DUAL").Returns({Text("USER"), Number("UID")}, {{"SCOTT", "5"}});
        driver->OnContaining("V$VERSION").Returns({Text("BANNER")}, {{"Oracle Database 19c"}});
        // Two tables, neither temporary, both owned by SCOTT: the list shows DEPT and EMP.
        driver->OnContaining("T.TABLE_NAME sName")
            .Returns({Text("SNAME"), Text("TEMPORARY"), Text("SOWNER")},
                     {{"DEPT", "N", "SCOTT"}, {"EMP", "N", "SCOTT"}});
        driver->OnContaining("V.VIEW_NAME sName")
            .Returns({Text("SNAME"), Text("SOWNER")}, {{"EMP_V", "SCOTT"}});
        driver->OnContaining("SEQUENCE_NAME sName")
            .Returns({Text("SNAME"), Text("SOWNER")}, {{"EMP_SEQ", "SCOTT"}});
        // EMPNO is NUMBER with precision 4, scale 0 and NULLABLE "N", which the window shows as
        // "NUMBER (4)" and "Y". LOC_ID has a null scale and precision, so it shows as plain
        // "NUMBER" with no mark.
        driver->OnContaining("ALL_TAB_COLUMNS")
            .Returns({Text("COLUMN_NAME"), Text("DATA_TYPE"), Number("DATA_LENGTH"),
                      Number("DATA_SCALE"), Number("DATA_PRECISION"), Text("NULLABLE"),
                      Text("COMMENTS"), Text("DATA_DEFAULT")},
                     {{"EMPNO", "NUMBER", "22", "0", "4", "N", "Key", std::nullopt},
                      {"LOC_ID", "NUMBER", "22", std::nullopt, std::nullopt, "Y", std::nullopt,
                       std::nullopt}});
        // EMP_LOC_IX's status is UNUSABLE, the case the painting test checks.
        driver->OnContaining("ALL_IND_COLUMNS")
            .Returns({Text("INDEX_NAME"), Text("TYPE"), Text("COLUMN_NAME"), Text("STATUS")},
                     {{"PK_EMP", "Unique", "EMPNO", "VALID"},
                      {"EMP_LOC_IX", "Normal", "LOC_ID", "UNUSABLE"}});
        // A primary key, a foreign key whose R_OWNER is HR, so it points into another schema, and
        // a disabled check whose SEARCH_CONDITION the grid shows in place of a column.
        driver->OnContaining("ALL_CONS_COLUMNS C ON")
            .Returns({Text("CONSTRAINT_NAME"), Text("COLUMN_NAME"), Text("CONSTRAINT_TYPE"),
                      Text("R_OWNER"), Text("TABLE_NAME"), Text("REFCOLUMN"),
                      Text("R_CONSTRAINT_NAME"), Text("DELETE_RULE"), Text("STATUS"),
                      Text("SEARCH_CONDITION")},
                     {{"PK_EMP", "EMPNO", "P", std::nullopt, std::nullopt, std::nullopt,
                       std::nullopt, std::nullopt, "ENABLED", std::nullopt},
                      {"FK_LOC", "LOC_ID", "R", "HR", "LOCATIONS", "LOCATION_ID", "LOC_PK",
                       "NO ACTION", "ENABLED", std::nullopt},
                      {"CK_EMPNO", "EMPNO", "C", std::nullopt, std::nullopt, std::nullopt,
                       std::nullopt, std::nullopt, "DISABLED", "EMPNO > 0"}});
        // A table in schema HR refers to EMP; the references grid shows it as "HR.BONUS".
        driver->OnContaining("JOIN SYS.ALL_CONSTRAINTS K")
            .Returns({Text("OWNER"), Text("TABLE_NAME"), Text("CONSTRAINT_NAME")},
                     {{"HR", "BONUS", "FK_BONUS_EMP"}});
        driver->OnContaining("ALL_DEPENDENCIES")
            .Returns({Text("OWNER"), Text("NAME"), Text("TYPE")}, {{"SCOTT", "EMP_V", "VIEW"}});
        // A null NUM_ROWS stands for a table never analysed.
        driver->OnContaining("SELECT T.*")
            .Returns({Text("TABLE_NAME"), Number("NUM_ROWS"), Text("COMMENTS")},
                     {{"EMP", std::nullopt, "Employees"}});
        // The row estimate query also answers null, so the status bar must show no estimate.
        driver->OnContaining("NUM_ROWS FROM").Returns({Number("NUM_ROWS")}, {{std::nullopt}});
    }

    // Makes current the list row whose first cell equals `name`, then processes pending events so
    // that whatever the selection queued has run before the test reads the grids. Returns false
    // when the name is not listed.
    bool Select(T_ChildTables& window, const AnsiString& name)
    {
        TVirtualGrid* list = window.ui->TablesList;
        for (int row = 0; row < list->GetRowCount(); ++row)
            if (list->GetCells(0, row) == name) {
                list->SetIndex(row);
                QApplication::processEvents();
                return true;
            }
        return false;
    }

    QTemporaryDir settings;
    TScriptedConnection* driver = nullptr;
    std::unique_ptr<TStatusBar> statusBar;
    TStatusBar* statusBarField = nullptr;
    // Filled by the handler installed in SetUp; each test expects it empty.
    std::vector<AnsiString> errors;
    ErrorBox::Handler previous;
};

} // namespace

TEST_F(T_ChildTablesOracleTest, TableDetailsShowAForeignKeyIntoAnotherSchema)
{
    // Registering the connection already set its dialect and read the version from the V$VERSION
    // answer.
    ASSERT_TRUE(TDatabaseManager::Instance()->GetCurrent()->SQL);
    EXPECT_EQ(TDatabaseManager::Instance()->GetCurrent()->SQL->Version, "Oracle Database 19c");
    T_ChildTables* window = CreateChildTables(nullptr, &statusBarField);
    // Views and sequences are listed only after their toggles are triggered; they follow the
    // tables in list order.
    window->actShowViews->trigger();
    window->actShowSequences->trigger();
    EXPECT_EQ(Cells(*window->ui->TablesList, 1),
              (std::vector<AnsiString>{"DEPT", "EMP", "EMP_V", "EMP_SEQ"}));
    EXPECT_EQ(window->ui->TablesList->GetImage(2), tkView);
    EXPECT_EQ(window->ui->TablesList->GetImage(3), tkSequence);
    ASSERT_TRUE(Select(*window, "EMP"));
    // The not-null mark is the same on every server: "Y" for a NOT NULL column.
    EXPECT_EQ(Cells(*window->ui->ColumnsGrid, 3),
              (std::vector<AnsiString>{"EMPNO|NUMBER (4)|Y", "LOC_ID|NUMBER|"}));
    EXPECT_EQ(Cells(*window->ui->IndexesGrid, 2),
              (std::vector<AnsiString>{"PK_EMP|EMPNO", "EMP_LOC_IX|LOC_ID"}));
    // FK_LOC combines its column, R_OWNER, TABLE_NAME and REFCOLUMN into "(LOC_ID) ->
    // HR.LOCATIONS(LOCATION_ID)". CK_EMPNO shows its condition "EMPNO > 0".
    EXPECT_EQ(
        Cells(*window->ui->ConstraintsGrid, 2),
        (std::vector<AnsiString>{"PK_EMP|EMPNO", "FK_LOC|(LOC_ID) -> HR.LOCATIONS(LOCATION_ID)",
                                 "CK_EMPNO|EMPNO > 0"}));
    EXPECT_EQ(Cells(*window->ui->ReferencesGrid, 2),
              (std::vector<AnsiString>{"HR.BONUS|FK_BONUS_EMP"}));
    EXPECT_EQ(Cells(*window->ui->OthersGrid, 2), (std::vector<AnsiString>{"EMP_V|VIEW"}));
    // Each column of the SELECT T.* answer becomes a name|value row; the null NUM_ROWS shows as
    // empty.
    EXPECT_EQ(Cells(*window->ui->InfoGrid, 2),
              (std::vector<AnsiString>{"TABLE_NAME|EMP", "NUM_ROWS|", "COMMENTS|Employees"}));
    // Never analysed: no estimate is claimed.
    EXPECT_EQ(statusBar->PanelText(3).find("Estim."), AnsiString::npos);
    // The list's owner-qualified name reaches the catalog as owner and name.
    for (const TScriptedStatement& statement : driver->Statements)
        if (statement.Sql.find("ALL_CONS_COLUMNS C ON") != AnsiString::npos) {
            // Every statement sent with that text binds exactly two parameters, the owner and then
            // the table.
            ASSERT_EQ(statement.Params.size(), 2u);
            EXPECT_EQ(statement.Params[0].Text, "SCOTT");
            EXPECT_EQ(statement.Params[1].Text, "EMP");
        }
    // gtest evaluates the streamed message only when the check fails, so front() is reached only
    // when `errors` holds a message.
    EXPECT_TRUE(errors.empty()) << errors.front();
    window->close();
    // Lets the events the close posted run before TearDown releases the manager.
    QApplication::processEvents();
}

// Oracle's own actions: the analysis statements, and a constraint switched the way its status
// says, after a question.
TEST_F(T_ChildTablesOracleTest, AnalysisAndConstraintSwitchRunOnTheSelectedTable)
{
    std::unique_ptr<T_ChildTables> window(CreateChildTables(nullptr, &statusBarField));
    auto prompt = std::make_shared<TScriptedPrompt>();
    // The window asks the scripted prompt in place of a real dialog; `Answers` are handed out in
    // order.
    window->Prompt = prompt;
    ASSERT_TRUE(Select(*window, "EMP"));
    // Oracle shows its analysis menu and the constraint switch, and hides vacuum.
    EXPECT_TRUE(window->Actions->AnalyzeMenu->menuAction()->isVisible());
    EXPECT_TRUE(window->Actions->actDisableConstraint->isVisible());
    EXPECT_FALSE(window->Actions->actVacuum->isVisible());
    // Returns the first statement sent that contains `part`, or an empty string when none did.
    const auto sent = [&](const AnsiString& part) {
        for (const TScriptedStatement& statement : driver->Statements)
            if (statement.Sql.find(part) != AnsiString::npos)
                return statement.Sql;
        return AnsiString();
    };
    window->findChild<QAction*>("actComputeStatistics")->trigger();
    window->findChild<QAction*>("actChainedRows")->trigger();
    // The table is qualified by its owner from the list, SCOTT.
    EXPECT_EQ(sent("COMPUTE"), "ANALYZE TABLE SCOTT.EMP COMPUTE STATISTICS");
    EXPECT_EQ(sent("CHAINED"), "ANALYZE TABLE SCOTT.EMP LIST CHAINED ROWS");

    // Row 0 is PK_EMP, scripted ENABLED, so the switch offers to disable it.
    window->ui->ConstraintsGrid->SetIndex(0);
    // The first answer cancels, so no statement is sent; the second confirms.
    prompt->Answers = {false, true};
    window->Actions->actDisableConstraint->trigger();
    EXPECT_EQ(sent("DISABLE CONSTRAINT"), "");
    window->Actions->actDisableConstraint->trigger();
    EXPECT_EQ(prompt->Asked.back().Text,
              "Are you sure you want to DISABLE the constraint\nPK_EMP?");
    EXPECT_NE(sent("DISABLE CONSTRAINT PK_EMP"), "");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Oracle's own words for keys it does not use: an index "UNUSABLE", a constraint "DISABLED".
// Their rows are painted in silver, every cell; the others in the grid's own colour.
TEST_F(T_ChildTablesOracleTest, UnusableIndexesAndDisabledConstraintsArePaintedSilver)
{
    std::unique_ptr<T_ChildTables> window(CreateChildTables(nullptr, &statusBarField));
    window->resize(1000, 700);
    // Painting is only read from a window that is shown and exposed.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(Select(*window, "EMP"));
    const std::pair<QWidget*, TVirtualGrid*> tabs[] = {
        {window->ui->TabIndexes, window->ui->IndexesGrid},
        {window->ui->TabConstraints, window->ui->ConstraintsGrid}};
    for (const auto& [tab, grid] : tabs) {
        // Brings the tab to the front so its grid paints.
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickTab(window->ui->Indexes_Constraints, tab));
        // Clearing the selection and the current cell keeps highlight colours out of the ink read
        // below.
        grid->clearSelection();
        grid->setCurrentIndex({});
        for (int row = 0; row < grid->GetRowCount(); ++row) {
            const AnsiString name = grid->GetCells(0, row);
            // These two rows carry the scripted UNUSABLE and DISABLED statuses.
            const bool unused = name == "EMP_LOC_IX" || name == "CK_EMPNO";
            for (int column = 0; column < 2; ++column) {
                const QColor ink = PaintedText::Ink(grid, grid->model()->index(row, column));
                if (unused) {
                    // Silver, every cell of the row.
                    EXPECT_EQ(ink, QColor(0xC0, 0xC0, 0xC0)) << name << " " << column;
                } else {
                    // The grid's own ink is not fixed, so the check only asks for a dark colour.
                    EXPECT_LT(ink.lightness(), 0x80) << name << " " << column;
                }
            }
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}
