// "Save results to file" from the SQL editor's results grid and from the tables window's data
// grid, both open on one connection: the user clicks the grid's button, picks comma separated
// values with a header in the dialog and presses OK; the file holds every row of the result,
// the rows the grid has not read in yet included.
#include <algorithm>
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "TablesServerFixture.h"
#include "browser/T_ChildTables.h"
#include "core/settings/TPreferences.h"
#include "editor/TDataSetTableModel.h"
#include "editor/TScriptedPrompt.h"
#include "editor/TSynEdit.h"
#include "editor/T_ChildSQL.h"
#include "ui_T_ChildSQL.h"
#include "ui_T_ChildTables.h"

namespace
{

constexpr int TotalRows = 3000;

// What the user saw in the dialog and whether it was there to work at all.
struct TDialogSeen {
    bool Shown = false;
    QString ProposedTable;
};

class SaveResultsFromGridsOnDisplayTest : public TablesServerFixture
{
  protected:
    void SetUp() override
    {
        TablesServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TPreferences::Instance()->UserFolder = files.path().toStdString() + "/";
        Exec("CREATE TABLE t_big (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40))");
        FillNumbered("t_big", TotalRows, 5);
        // A value the CSV must quote, and a NULL.
        Exec("INSERT INTO t_big (id, name) VALUES (0, 'a,\"b\"')");
        Exec("INSERT INTO t_big (id, name) VALUES (-1, NULL)");
        tables.reset(OpenWindow());
        tables->Prompt = std::make_shared<TScriptedPrompt>();
        tables->show();
        editor.reset(T_ChildWin::Create<T_ChildSQL>(nullptr, &statusBarField,
                                                    std::make_shared<TScriptedPrompt>()));
        editor->resize(800, 600);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }
    void TearDown() override
    {
        editor.reset();
        tables.reset();
        TPreferences::Instance()->UserFolder = TPreferences::DefaultUserFolder();
        TablesServerFixture::TearDown();
    }

    // Runs the text in the SQL editor as the user does: all of it selected, then Ctrl+E.
    void RunInEditor(const QString& text)
    {
        editor->Editor->setText(text);
        editor->Editor->selectAll();
        QApplication::setActiveWindow(editor.get());
        editor->Editor->setFocus();
        QTest::keyClick(editor->Editor, Qt::Key_E, Qt::ControlModifier);
        ASSERT_TRUE(errors.empty()) << errors.front();
    }

    static void ClickCell(QTableView& grid, int row, int column,
                          Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        const QRect cell = grid.visualRect(grid.model()->index(row, column));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, keys, cell.center());
    }

    static AnsiString Clipboard() { return QApplication::clipboard()->text().toStdString(); }

    // Clicks the button of the action on the named tool bar of the window.
    static void ClickTool(QWidget& window, const char* bar, QAction* action)
    {
        QToolBar* toolBar = window.findChild<QToolBar*>(bar);
        ASSERT_NE(toolBar, nullptr) << bar;
        QWidget* button = toolBar->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Clicks the grid's save button and, in the dialog it opens, writes CSV with a header to
    // the file name; returns what the dialog showed.
    TDialogSeen SaveAsCsv(QWidget& window, const char* bar, QAction* action, const QString& path)
    {
        TDialogSeen seen;
        QTimer::singleShot(0, [&seen, path] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            seen.Shown = true;
            seen.ProposedTable = dialog->findChild<QComboBox*>("cmbTables")->currentText();
            dialog->findChild<QRadioButton*>("rbComma")->click();
            dialog->findChild<QCheckBox*>("cbHeader")->setChecked(true);
            auto* name = dialog->findChild<QLineEdit*>("edtFilename");
            name->clear();
            QTest::keyClicks(name, path);
            QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
        });
        ClickTool(window, bar, action);
        return seen;
    }

    // The lines the table's rows give, header first, in the order of their ids.
    std::vector<QByteArray> ExpectedLines() const
    {
        std::vector<QByteArray> lines{"id,name", "-1,", "0,\"a,\"\"b\"\"\""};
        for (int id = 1; id <= TotalRows; ++id)
            lines.push_back(QByteArray::number(id) + ",xxxxx");
        return lines;
    }

    static std::vector<QByteArray> FileLines(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = file.readAll().split('\n');
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.pop_back();
        return {lines.begin(), lines.end()};
    }

    // Data rows ordered by their id, the header kept first.
    static std::vector<QByteArray> ById(std::vector<QByteArray> lines)
    {
        if (lines.size() > 1)
            std::sort(lines.begin() + 1, lines.end(), [](const QByteArray& a, const QByteArray& b) {
                return a.left(a.indexOf(',')).toInt() < b.left(b.indexOf(',')).toInt();
            });
        return lines;
    }

    QTemporaryDir files;
    std::unique_ptr<T_ChildTables> tables;
    std::unique_ptr<T_ChildSQL> editor;
};

} // namespace

TEST_P(SaveResultsFromGridsOnDisplayTest, EachGridWritesItsWholeResult)
{
    EXPECT_FALSE(editor->actResultsToFile->isEnabled()) << "no result yet";
    RunInEditor("select id, name from t_big order by id");
    ASSERT_GT(editor->GridModel->rowCount(), 0);
    ASSERT_LT(editor->GridModel->rowCount(), TotalRows) << "the grid holds a first part only";

    const QString fromEditor = files.filePath("editor.csv");
    const TDialogSeen editorDialog =
        SaveAsCsv(*editor, "TBXToolbar4", editor->actResultsToFile, fromEditor);
    ASSERT_TRUE(editorDialog.Shown);
    EXPECT_EQ(editorDialog.ProposedTable, "") << "the editor proposes no table";
    EXPECT_EQ(FileLines(fromEditor), ExpectedLines());

    ASSERT_TRUE(Select(*tables, "t_big"));
    ASSERT_GT(tables->ui->DBGrid->model()->rowCount(), 0);
    ASSERT_LT(tables->ui->DBGrid->model()->rowCount(), TotalRows);
    const QString fromTables = files.filePath("tables.csv");
    const TDialogSeen tablesDialog =
        SaveAsCsv(*tables, "TBXToolbarData", tables->actResultsToFile, fromTables);
    ASSERT_TRUE(tablesDialog.Shown);
    EXPECT_EQ(tablesDialog.ProposedTable, "t_big") << "the selected table is proposed";
    EXPECT_EQ(ById(FileLines(fromTables)), ExpectedLines());
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST_P(SaveResultsFromGridsOnDisplayTest, EachGridCopiesToTheClipboard)
{
    RunInEditor("select id, name from t_big where id < 3 order by id");
    ClickTool(*editor, "TBXToolbar4", editor->actResultsToClipboard);
    EXPECT_EQ(Clipboard(), "id\tname\r\n-1\t\r\n0\ta,\"b\"\r\n1\txxxxx\r\n2\txxxxx");
    QTableView& results = *editor->ui->DBGrid;
    ClickCell(results, 1, 1);
    editor->actGridCopy->trigger();
    EXPECT_EQ(Clipboard(), "a,\"b\"");
    editor->actGridColumnCopy->trigger();
    EXPECT_EQ(Clipboard(), "\r\na,\"b\"\r\nxxxxx\r\nxxxxx\r\n");
    ClickCell(results, 3, 0, Qt::ControlModifier);
    editor->actGridRowCopy->trigger();
    EXPECT_EQ(Clipboard(), "0\ta,\"b\"\r\n2\txxxxx");

    // The whole table asks first; No leaves the clipboard as it was.
    ASSERT_TRUE(Select(*tables, "t_big"));
    QAbstractItemModel& data = *tables->ui->DBGrid->model();
    const int held = data.rowCount();
    ASSERT_LT(held, TotalRows);
    auto& prompt = static_cast<TScriptedPrompt&>(*tables->Prompt);
    prompt.Answers = {false, true};
    ClickTool(*tables, "TBXToolbarData", tables->actResultsToClipboard);
    ASSERT_EQ(prompt.Asked.size(), 1u);
    EXPECT_EQ(prompt.Asked[0].Text,
              "This may take a long time to copy all rows.\nDo you want to proceed?");
    EXPECT_EQ(Clipboard(), "0\ta,\"b\"\r\n2\txxxxx");
    ClickTool(*tables, "TBXToolbarData", tables->actResultsToClipboard);
    const QStringList lines = QApplication::clipboard()->text().split("\r\n");
    EXPECT_EQ(lines.size(), TotalRows + 3) << "the header and every row";
    EXPECT_EQ(lines.front(), "id\tname");
    EXPECT_TRUE(lines.contains("0\ta,\"b\"")) << "a value goes in unquoted";
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

INSTANTIATE_TEST_SUITE_P(Servers, SaveResultsFromGridsOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB),
                         ServerName);
