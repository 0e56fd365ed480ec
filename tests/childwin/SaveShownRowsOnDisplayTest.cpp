// "Save query results" writes what the grid shows, driven as a user would: the caption clicked to
// sort, keys typed into the filter bar, the format chosen and OK pressed in the dialog. A
// scripted server's result of 3000 rows behind a grid built as the windows build it
// (TDataSetTableModel, TDataGridProxy, TGridBars), read whole, read in part, or cut short by
// its session lost before the save or while the save reads the rest: in every format the file
// holds exactly the rows the grid then shows, in its order, and a result not read to its end
// is told as such.
#include <algorithm>
#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "childwin/TDataGridProxy.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TGridBars.h"
#include "childwin/TResultsExport.h"
#include "childwin/T_dlgSaveResults.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TSQLQuery.h"
#include "core/settings/TPreferences.h"
#include "core/ui/ErrorBox.h"
#include "support/FixedDialog.h"
#include "support/ScreenClick.h"
#include "support/ShownGridRows.h"
#include "support/TScriptedConnection.h"
#include "ui_T_dlgSaveResults.h"

namespace
{

constexpr int Total = 3000;
constexpr int LostAt = 1500;
const char* const Page = "<html>\n<table>\n<!---DATA--->\n</table>\n</html>\n";

// How much of the result was read when the user saves it.
enum class TRead { All, RestUnread, LostBefore, LostWhileSaving };

// What the user made the grid show: a caption clicked so many times, keys typed in the bar.
struct TPicking {
    const char* Name;
    int SortColumn; // -1: none
    int Clicks;
    const char* Filter;
    // What the save dialog says of the rows it saves.
    const char* Told;
};

const TPicking Pickings[] = {
    {"as read", -1, 0, "", ""},
    {"sorted by name, descending", 1, 2, "", "The rows are saved in the grid's order."},
    {"filtered by 7", -1, 0, "7", "Only the rows the grid's filter shows are saved."},
    {"sorted by amount and filtered by 7", 2, 1, "7",
     "Only the rows the grid's filter shows are saved, in the grid's order."}};

struct TFormat {
    QString Button;
    TExportFormat Format;
};

const TFormat Formats[] = {{"rbComma", TExportFormat::Comma},
                           {"rbTab", TExportFormat::Tab},
                           {"rbOther", TExportFormat::OtherChar},
                           {"rbHtml", TExportFormat::Html},
                           {"rbXml", TExportFormat::Xml}};

// Names that need quoting, non-ASCII text, floats, NULL in every column in turn.
std::vector<TScriptedRow> ResultRows()
{
    std::vector<TScriptedRow> rows;
    const char* const names[] = {"Grüße, \"7\"", "naïve 日本", "plain", "a;b\tc", ""};
    for (int id = 1; id <= Total; ++id) {
        TScriptedRow row{std::to_string(id), AnsiString(names[id % 5]) + " " + std::to_string(id),
                         std::to_string(id % 97) + ".25", id % 3 ? "1e-07" : "-0.5"};
        row[std::size_t(id % 4)] = std::nullopt;
        rows.push_back(row);
    }
    return rows;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

class SaveShownRowsOnDisplayTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        previousBox = ErrorBox::SetHandler(
            [this](const AnsiString& message, const AnsiString&) { shown.push_back(message); });
        previousFolder = TPreferences::Instance()->ProgramFolder;
        TPreferences::Instance()->ProgramFolder = dir.path().toStdString() + "/";
        QFile page(dir.filePath("prototype.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(Page);
    }
    void TearDown() override
    {
        TPreferences::Instance()->ProgramFolder = previousFolder;
        ErrorBox::SetHandler(previousBox);
    }

    ErrorBox::Handler previousBox;
    AnsiString previousFolder;
    std::vector<AnsiString> shown;
    QTemporaryDir dir;
};

// A grid over the scripted result, as a window holds it.
struct TGridWindow {
    explicit TGridWindow(TRead read, std::vector<TScriptedRow> rows = ResultRows())
    {
        auto driver = std::make_unique<TScriptedConnection>();
        TScriptedAnswer& answer = driver->On("select rows")
                                      .Returns({TScriptedConnection::Column("id", ftInteger),
                                                TScriptedConnection::Column("name", ftString, 40),
                                                TScriptedConnection::Column("amount", ftFloat),
                                                TScriptedConnection::Column("small", ftFloat)},
                                               std::move(rows));
        if (read == TRead::LostBefore || read == TRead::LostWhileSaving)
            answer.LosesConnection(LostAt);
        connection = std::make_unique<TCustomConnection>(std::move(driver));
        query = std::make_unique<TSQLQuery>(*connection);
        query->SetSQL("select rows");
        query->FetchOnOpen = false;
        query->Open();
        if (read == TRead::All)
            query->FetchAll();
        if (read == TRead::LostBefore) {
            EXPECT_ANY_THROW(query->FetchAll());
        }
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(filterBar);
        layout->addWidget(searchBar);
        layout->addWidget(grid);
        grid->setModel(&view);
        grid->setSortingEnabled(true);
        // Every new result starts unsorted and unfiltered.
        bars.Reset();
        model.SetDataSet(query.get());
        window.resize(700, 500);
        window.show();
    }

    // Clicks a caption as the user does.
    void ClickCaption(int column)
    {
        QHeaderView* header = grid->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    std::unique_ptr<TCustomConnection> connection;
    std::unique_ptr<TSQLQuery> query;
    QWidget window;
    QLineEdit* filterBar = new QLineEdit(&window);
    QLineEdit* searchBar = new QLineEdit(&window);
    QTableView* grid = new QTableView(&window);
    TDataSetTableModel model;
    TDataGridProxy view{&model, nullptr};
    TGridBars bars{*grid, view, *filterBar, *searchBar};
};

AnsiString ReadName(TRead read)
{
    switch (read) {
    case TRead::All:
        return "all rows read";
    case TRead::RestUnread:
        return "the rest unread";
    case TRead::LostBefore:
        return "the session lost before";
    case TRead::LostWhileSaving:
        return "the session lost while saving";
    }
    return "";
}

} // namespace

TEST_F(SaveShownRowsOnDisplayTest, TheFileHoldsTheRowsTheGridShowsInItsOrder)
{
    for (const TPicking& picking : Pickings)
        for (const TRead read :
             {TRead::All, TRead::RestUnread, TRead::LostBefore, TRead::LostWhileSaving})
            for (const TFormat& format : Formats) {
                SCOPED_TRACE(std::string(picking.Name) + ", " + ReadName(read) + ", " +
                             format.Button.toStdString());
                shown.clear();
                TGridWindow grid(read);
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid.window));
                for (int click = 0; click < picking.Clicks; ++click)
                    grid.ClickCaption(picking.SortColumn);
                QTest::keyClicks(grid.filterBar, picking.Filter);
                ASSERT_TRUE(QTest::qWaitFor([&grid] { return !grid.view.Arranging(); }));
                const bool picked = picking.SortColumn >= 0 || *picking.Filter;
                // Sorting or filtering reads the rest first: the loss is met then.
                const bool lostUnseen = read == TRead::LostWhileSaving && !picked;
                if (read == TRead::LostWhileSaving && picked) {
                    ASSERT_FALSE(shown.empty());
                    EXPECT_EQ(shown.front().rfind("server closed the connection", 0), 0u);
                    shown.clear();
                }

                const QString path = dir.filePath("saved");
                QFile::remove(path);
                {
                    T_dlgSaveResults dialog(&grid.window, "", grid.query.get(), nullptr,
                                            &grid.view);
                    dialog.show();
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
                    QLabel* told = dialog.ui->lblRows;
                    EXPECT_EQ(told->isVisible(), picked);
                    EXPECT_EQ(told->text(), picking.Told);
                    if (picked) {
                        ASSERT_NO_FATAL_FAILURE(FixedDialog::ExpectShownWhole(&dialog));
                        EXPECT_GE(told->height(), told->heightForWidth(told->width()))
                            << "the whole text shows";
                    }
                    auto* choice = dialog.findChild<QRadioButton*>(format.Button);
                    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickBox(choice));
                    ASSERT_TRUE(choice->isChecked());
                    QTest::keyClicks(dialog.ui->edtDelimiter, ";");
                    dialog.ui->cbHeader->setChecked(true);
                    QTest::keyClicks(dialog.ui->edtFilename, path);
                    QTest::mouseClick(dialog.ui->OKBtn, Qt::LeftButton);
                    EXPECT_EQ(dialog.result(), QDialog::Accepted);
                }

                // What the grid shows now, written by the same format.
                ASSERT_TRUE(QTest::qWaitFor([&grid] { return !grid.view.Arranging(); }));
                TShownGridRows rows(grid.view, *grid.query);
                TExportOptions options;
                options.Format = format.Format;
                options.Delimiter = ';';
                options.Header = true;
                options.PageTemplate = Page;
                const QString expected = dir.filePath("expected");
                TResultsExport::ToFile(rows, options, expected);
                EXPECT_EQ(FileBytes(path), FileBytes(expected));

                const bool whole = read == TRead::All || read == TRead::RestUnread;
                const int held = whole ? Total : LostAt;
                EXPECT_EQ(grid.query->RowCount(), held);
                if (!picked) {
                    EXPECT_EQ(rows.Records().size(), std::size_t(held));
                }
                if (whole) {
                    EXPECT_TRUE(shown.empty()) << shown.front();
                    continue;
                }
                ASSERT_EQ(shown.size(), 1u);
                const AnsiString kept = rows.Records().size() == std::size_t(LostAt)
                                            ? "The file holds only the 1500 rows read"
                                            : "The file holds the " +
                                                  std::to_string(rows.Records().size()) +
                                                  " rows the grid shows of the 1500 rows read";
                if (!lostUnseen) {
                    EXPECT_EQ(shown.front(), kept + ": the rest of the result was not read.");
                    continue;
                }
                // Why, in the words the grid would have used.
                const AnsiString why = kept + ": the rest of the result could not be read: "
                                              "server closed the connection unexpectedly";
                EXPECT_EQ(shown.front().substr(0, why.size()), why);
                EXPECT_TRUE(shown.front().ends_with(TResultNotes::RowsKept(LostAt)))
                    << shown.front();
            }
}

// A save asked while the grid still works out an order asked for (more rows than are arranged at
// once): the order is worked out first, and the file holds the rows in it.
TEST_F(SaveShownRowsOnDisplayTest, AnOrderStillWorkedOutIsWaitedFor)
{
    std::vector<TScriptedRow> rows;
    for (int copy = 0; copy < 100; ++copy)
        for (const TScriptedRow& row : ResultRows())
            rows.push_back(row);
    TGridWindow grid(TRead::All, rows);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid.window));
    const QString path = dir.filePath("saved");
    T_dlgSaveResults dialog(&grid.window, "", grid.query.get(), nullptr, &grid.view);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickBox(dialog.ui->rbTab));
    QTest::keyClicks(dialog.ui->edtFilename, path);

    grid.ClickCaption(1);
    ASSERT_TRUE(grid.view.Arranging());
    QTest::mouseClick(dialog.ui->OKBtn, Qt::LeftButton);
    EXPECT_FALSE(grid.view.Arranging());
    TShownGridRows onScreen(grid.view, *grid.query);
    ASSERT_EQ(onScreen.Records().size(), rows.size());
    ASSERT_FALSE(std::is_sorted(onScreen.Records().begin(), onScreen.Records().end()));
    TExportOptions options;
    options.Format = TExportFormat::Tab;
    const QString expected = dir.filePath("expected");
    TResultsExport::ToFile(onScreen, options, expected);
    EXPECT_EQ(FileBytes(path), FileBytes(expected));
    EXPECT_TRUE(shown.empty()) << shown.front();
}
