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
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "TablesServerFixture.h"
#include "browser/T_ChildTables.h"
#include "childwin/TDataGridProxy.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TSynEdit.h"
#include "core/settings/TPreferences.h"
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

// What the user chooses in the save dialog.
struct TSaveChoice {
    const char* Format = "rbComma";
    bool Header = true;
    const char* Delimiter = "";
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

    // Clicks the grid's save button and, in the dialog it opens, writes the chosen format to
    // the file name; returns what the dialog showed.
    TDialogSeen SaveAs(QWidget& window, const char* bar, QAction* action, const QString& path,
                       const TSaveChoice& choice = {})
    {
        TDialogSeen seen;
        // The dialog reads the table names in the statement wait before it shows: the choice
        // is made once it is up. A timer looks for it, as a nested wait for it here would sit
        // inside the statement wait's own loop and keep that wait from ending.
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&answer, &seen, &choice, path] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->findChild<QLineEdit*>("edtFilename"))
                return;
            answer.stop();
            seen.Shown = true;
            seen.ProposedTable = dialog->findChild<QComboBox*>("cmbTables")->currentText();
            dialog->findChild<QRadioButton*>(choice.Format)->click();
            dialog->findChild<QCheckBox*>("cbHeader")->setChecked(choice.Header);
            QTest::keyClicks(dialog->findChild<QLineEdit*>("edtDelimiter"), choice.Delimiter);
            auto* name = dialog->findChild<QLineEdit*>("edtFilename");
            name->clear();
            QTest::keyClicks(name, path);
            QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
        });
        answer.start();
        ClickTool(window, bar, action);
        return seen;
    }

    TDialogSeen SaveAsCsv(QWidget& window, const char* bar, QAction* action, const QString& path)
    {
        return SaveAs(window, bar, action, path);
    }

    // A column alias as the server quotes it.
    AnsiString Alias(const AnsiString& name) const
    {
        return Server() == stype::MySQL ? "`" + name + "`" : "\"" + name + "\"";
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
        // Every line ends in CR LF, the last one too.
        const QByteArray text = file.readAll();
        std::vector<QByteArray> lines;
        qsizetype start = 0;
        for (qsizetype end = 0; (end = text.indexOf("\r\n", start)) >= 0; start = end + 2)
            lines.push_back(text.mid(start, end - start));
        if (start != text.size())
            lines.push_back("(no CR LF) " + text.mid(start));
        return lines;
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

// The tables window's grid sorted by a click on a caption and filtered in its filter bar:
// Save results to file and Results to clipboard write the rows it shows, in its order, the rows
// it had not read when it was sorted included.
TEST_P(SaveResultsFromGridsOnDisplayTest, ASortedAndFilteredGridWritesTheRowsItShows)
{
    ASSERT_TRUE(Select(*tables, "t_big"));
    QApplication::setActiveWindow(tables.get());
    QTableView& grid = *tables->ui->DBGrid;
    ASSERT_LT(grid.model()->rowCount(), TotalRows) << "the grid holds a first part only";
    QHeaderView* header = grid.horizontalHeader();
    const QPoint caption(header->sectionViewportPosition(0) + header->sectionSize(0) / 2,
                         header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, caption);
    if (header->sortIndicatorOrder() == Qt::AscendingOrder)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, caption);
    ClickTool(*tables, "TBXToolbarData", tables->actFilter);
    QTest::keyClicks(tables->ui->edtFilterBar, "12");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !tables->DataView->Arranging(); }, 60000));

    // The rows as the grid shows them: ids holding "12", the highest first.
    std::vector<QByteArray> lines{"id,name"};
    QStringList copied{"id\tname"};
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
        const QString id = grid.model()->index(row, 0).data().toString();
        const QString name = grid.model()->index(row, 1).data().toString();
        lines.push_back((id + "," + name).toUtf8());
        copied << id + "\t" + name;
    }
    std::size_t holding = 0;
    for (int id = -1; id <= TotalRows; ++id)
        holding += QString::number(id).contains("12") ? 1 : 0;
    ASSERT_EQ(lines.size(), 1 + holding);
    EXPECT_EQ(lines[1], "2912,xxxxx");
    EXPECT_EQ(lines.back(), "12,xxxxx");

    const QString path = files.filePath("shown.csv");
    ASSERT_TRUE(SaveAsCsv(*tables, "TBXToolbarData", tables->actResultsToFile, path).Shown);
    EXPECT_EQ(FileLines(path), lines);
    auto& prompt = static_cast<TScriptedPrompt&>(*tables->Prompt);
    prompt.Answers = {true};
    ClickTool(*tables, "TBXToolbarData", tables->actResultsToClipboard);
    EXPECT_EQ(QApplication::clipboard()->text(), copied.join("\r\n"));
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST_P(SaveResultsFromGridsOnDisplayTest, EveryFormatWritesAwkwardValuesWithAPointUnderACommaLocale)
{
    // The locale and the program folder go back as they were however the test ends.
    struct TRestore {
        QLocale locale;
        AnsiString program = TPreferences::Instance()->ProgramFolder;
        ~TRestore()
        {
            QLocale::setDefault(locale);
            TPreferences::Instance()->ProgramFolder = program;
        }
    } restore;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TPreferences::Instance()->ProgramFolder = files.path().toStdString() + "/";
    {
        QFile page(files.filePath("prototype.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html>\n<table>\n<!---DATA--->\n</table>\n</html>\n");
    }
    RunInEditor(QString::fromStdString("select 1.25 as " + Alias("A b") +
                                       ", 'it''s <a:b>' as s, null as n, '' as e, "
                                       "'x;y' as d union all select 2.75, 'z', 'w', 'v', 'u'"));
    ASSERT_EQ(editor->GridModel->rowCount(), 2);
    const struct {
        TSaveChoice choice;
        const char* written;
    } cases[] = {
        {{"rbComma", true}, "A b,s,n,e,d\r\n1.25,it's <a:b>,,\"\",x;y\r\n2.75,z,w,v,u\r\n"},
        {{"rbTab", false}, "1.25\tit's <a:b>\t\t\"\"\tx;y\r\n2.75\tz\tw\tv\tu\r\n"},
        {{"rbOther", true, ";"},
         "A b;s;n;e;d\r\n1.25;it's <a:b>;;\"\";\"x;y\"\r\n2.75;z;w;v;u\r\n"},
        {{"rbHtml", true},
         "<html>\r\n<table>\r\n<tr bgcolor=\"#e0e0e0\"><td>A b</td><td>s</td><td>n</td><td>e</td>"
         "<td>d</td></tr>\r\n<tr><td>1.25</td><td>it&#39;s &lt;a:b&gt;</td><td "
         "class=\"null\">&#160;"
         "</td><td></td><td>x;y</td></tr>\r\n<tr><td>2.75</td><td>z</td><td>w</td><td>v</td>"
         "<td>u</td></tr>\r\n\r\n</table>\r\n</html>\r\n"},
        {{"rbXml", false},
         "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<ROWSET>\r\n\t<ROW>\r\n\t\t<A_b>1.25</A_b>"
         "\r\n\t\t<s>it&#39;s &lt;a:b&gt;</s>\r\n\t\t<n "
         "null=\"true\"/>\r\n\t\t<e></e>\r\n\t\t<d>x;y"
         "</d>\r\n\t</ROW>\r\n\t<ROW>\r\n\t\t<A_b>2.75</A_b>\r\n\t\t<s>z</s>\r\n\t\t<n>w</"
         "n>\r\n\t\t"
         "<e>v</e>\r\n\t\t<d>u</d>\r\n\t</ROW>\r\n</ROWSET>\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice.Format);
        const QString path = files.filePath(QString("out_") + c.choice.Format);
        ASSERT_TRUE(SaveAs(*editor, "TBXToolbar4", editor->actResultsToFile, path, c.choice).Shown);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(), c.written);
    }
    EXPECT_EQ(QLocale().decimalPoint(), ",") << "the locale is left as it was";
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST_P(SaveResultsFromGridsOnDisplayTest, CtrlCCopiesTheSelectedCellsOfEitherGrid)
{
    RunInEditor("select id, name from t_big where id < 3 order by id");
    QTableView& results = *editor->ui->DBGrid;
    ClickCell(results, 0, 0);
    ClickCell(results, 1, 1, Qt::ShiftModifier);
    QTest::keyClick(&results, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "-1\t\r\n0\ta,\"b\"");

    // The tables window on the same connection: its grid's rows come in the server's order.
    ASSERT_TRUE(Select(*tables, "t_big"));
    QTableView& data = *tables->ui->DBGrid;
    QApplication::setActiveWindow(tables.get());
    const auto shown = [&data](int row, int column) {
        return data.model()->index(row, column).data().toString();
    };
    ClickCell(data, 1, 0);
    ClickCell(data, 2, 1, Qt::ShiftModifier);
    QTest::keyClick(&data, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              shown(1, 0) + "\t" + shown(1, 1) + "\r\n" + shown(2, 0) + "\t" + shown(2, 1));

    // A cell open for editing copies the part selected in it, and changes nothing.
    ClickCell(data, 2, 1);
    QTest::keyClick(&data, Qt::Key_F2);
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(cell, nullptr);
    cell->setSelection(1, 2);
    QTest::keyClick(cell, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), shown(2, 1).mid(1, 2));
    QTest::keyClick(cell, Qt::Key_Escape);
    EXPECT_FALSE(tables->actApplyUpdates->isEnabled()) << "no edit is pending";

    // The real rows count leaves the grid on the last row, all rows read.
    tables->actRowsCount->trigger();
    EXPECT_EQ(data.model()->rowCount(), TotalRows + 2);
    EXPECT_EQ(data.currentIndex().row(), TotalRows + 1);
    EXPECT_EQ(data.currentIndex().column(), 1);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// A cell of ten megabytes in either grid: it shows its beginning, drawn as a cell of its first
// thousand characters is; what the grid paints from is that beginning only, while copying it
// and the file saved have the whole value; its cell editor shows as much of it as a line editor
// holds, and changes nothing.
TEST_P(SaveResultsFromGridsOnDisplayTest, AHugeCellShowsItsBeginningAndGivesItsWholeValue)
{
    const QString whole = QString("0123456789abcdef").repeated(655360);
    const AnsiString huge = "repeat('0123456789abcdef', 655360)";
    Exec(Server() == stype::MySQL ? "CREATE TABLE t_huge (id INTEGER PRIMARY KEY, body LONGTEXT)"
                                  : "CREATE TABLE t_huge (id INTEGER PRIMARY KEY, body TEXT)");
    // The short one two rows on, where rows have the same background.
    Exec("INSERT INTO t_huge (id, body) VALUES (1, " + huge + "), (2, 'x'), (3, left(" + huge +
         ", 1000))");
    RunInEditor("select id, body from t_huge order by id");
    tables->actRefreshTables->trigger();
    ASSERT_TRUE(Select(*tables, "t_huge"));
    const struct {
        const char* grid;
        QWidget* window;
        QTableView* view;
        const char* bar;
        QAction* save;
    } grids[] = {
        {"editor", editor.get(), editor->ui->DBGrid, "TBXToolbar4", editor->actResultsToFile},
        {"tables", tables.get(), tables->ui->DBGrid, "TBXToolbarData", tables->actResultsToFile}};
    for (const auto& g : grids) {
        SCOPED_TRACE(g.grid);
        QTableView& grid = *g.view;
        QApplication::setActiveWindow(g.window);
        ASSERT_EQ(grid.model()->rowCount(), 3);
        // The tables window's rows come in the server's order.
        const auto rowOf = [&grid](int id) {
            for (int row = 0; row < grid.model()->rowCount(); ++row)
                if (grid.model()->index(row, 0).data().toInt() == id)
                    return row;
            return -1;
        };
        const int hugeRow = rowOf(1);
        ASSERT_EQ(std::abs(hugeRow - rowOf(3)), 2);
        const QModelIndex cell = grid.model()->index(hugeRow, 1);
        const QModelIndex beginning = grid.model()->index(rowOf(3), 1);
        const QImage shown = grid.viewport()->grab(grid.visualRect(cell)).toImage();
        EXPECT_EQ(shown, grid.viewport()->grab(grid.visualRect(beginning)).toImage())
            << "the cell shows its beginning as the short one does";
        EXPECT_TRUE(whole.startsWith(cell.data().toString()));
        EXPECT_LE(cell.data().toString().size(), 4096) << "the grid paints from a beginning";
        EXPECT_EQ(cell.data(Qt::EditRole).toString().size(), whole.size());

        ClickCell(grid, hugeRow, 1);
        QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
        EXPECT_TRUE(QApplication::clipboard()->text() == whole) << "Ctrl+C copies it whole";

        // A line editor holds 32,767 characters: it shows that much, and it cannot change the
        // value (writing back what it holds would cut it).
        QTest::keyClick(&grid, Qt::Key_F2);
        auto* editorLine = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editorLine, nullptr);
        EXPECT_TRUE(editorLine->text() == whole.left(editorLine->maxLength()));
        EXPECT_TRUE(editorLine->isReadOnly());
        QTest::keyClicks(editorLine, "typed");
        QTest::keyClick(editorLine, Qt::Key_Return);
        EXPECT_FALSE(tables->actApplyUpdates->isEnabled()) << "nothing is written back";
        EXPECT_TRUE(cell.data(Qt::EditRole).toString() == whole);

        const QString path = files.filePath(QString(g.grid) + ".csv");
        ASSERT_TRUE(SaveAsCsv(*g.window, g.bar, g.save, path).Shown);
        const std::vector<QByteArray> lines = ById(FileLines(path));
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_TRUE(lines[1] == "1," + whole.toUtf8()) << "the file holds it whole";
    }
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

INSTANTIATE_TEST_SUITE_P(Servers, SaveResultsFromGridsOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB),
                         ServerName);
