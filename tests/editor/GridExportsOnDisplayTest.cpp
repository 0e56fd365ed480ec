// "Save results to file" and "Resutls to Clipboard" of the SQL editor's grid write what the grid
// shows, on PostgreSQL and MariaDB, driven as a user would: a result of a table the way users'
// tables are (every type of the server, NULL in each column, floats, json, blobs, non-ASCII)
// crossed with a series, more rows than the grid reads at first; the grid sorted by a click on a
// caption and filtered by keys typed into the filter bar, or neither; the rest of the result
// read (Ctrl+End), left unread, its session ended by an administrator, or the server stopped
// (a relay between the program and the server closed: nothing answers and no session can be
// opened). In every format the file's bytes are those of the rows the grid then shows, in its
// order, and so is the clipboard's text; a result not read to its end says that the file holds
// only the rows read. A file beside the one saved is left as it was.
#include <algorithm>
#include <tuple>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include "SQLEditorWindowFixture.h"
#include "TEditorServer.h"
#include "childwin/TDataGridProxy.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TGridClipboardText.h"
#include "childwin/TResultsExport.h"
#include "core/access/TManagedConnection.h"
#include "core/client/TClientConnection.h"
#include "core/client/TClientFactory.h"
#include "dialects/DialectFactory.h"
#include "dialects/ISQL.h"
#include "support/RealisticTable.h"
#include "support/RegisterConnection.h"
#include "support/ScreenClick.h"
#include "support/ShownGridRows.h"
#include "support/TPausingProxy.h"
#include "support/TestServers.h"

namespace
{

// Series numbers each row of the table is crossed with.
constexpr int Copies = 2000;

// What the user made the grid show: a caption (counted from the end: the series number's tag
// last, whose text order is not the numbers', the number before it) clicked so many times,
// keys typed into the filter bar (a text only some tags hold).
struct TPicking {
    const char* Name;
    int ColumnFromEnd; // 0: none
    int Clicks;
    const char* Filter;
};

const TPicking Pickings[] = {{"neither", 0, 0, ""},
                             {"sorted", 2, 2, ""},
                             {"filtered", 0, 0, "7x"},
                             {"sortedAndFiltered", 1, 1, "7x"}};

// How much of the result was read, and what became of its session, before the user saves it.
enum class TRead { All, RestUnread, SessionLost, ServerStopped };

const char* ReadName(TRead read)
{
    switch (read) {
    case TRead::All:
        return "allRead";
    case TRead::RestUnread:
        return "restUnread";
    case TRead::SessionLost:
        return "sessionLost";
    case TRead::ServerStopped:
        return "serverStopped";
    }
    return "";
}

struct TFormat {
    const char* Button;
    TExportFormat Format;
};

const TFormat Formats[] = {
    {"rbInserts", TExportFormat::Inserts}, {"rbComma", TExportFormat::Comma},
    {"rbTab", TExportFormat::Tab},         {"rbOther", TExportFormat::OtherChar},
    {"rbHtml", TExportFormat::Html},       {"rbXml", TExportFormat::Xml}};

const char* const Page = "<html>\n<table>\n<!---DATA--->\n</table>\n</html>\n";

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

using TParam = std::tuple<TEditorServer, int, TRead>;

class GridExportsOnDisplayTest : public SQLEditorWindowFixture,
                                 public ::testing::WithParamInterface<TParam>
{
  protected:
    void SetUp() override
    {
        SQLEditorWindowFixture::SetUp();
        InstallDialectFactory();
        const TEditorServer& server = Server();
        const auto found = server.Kind == TClientKind::PostgreSQL ? TestServers::PostgreSQL()
                                                                  : TestServers::MariaDB();
        if (!found) {
            if (TestServers::Required())
                FAIL() << "test server missing: " << server.Name;
            GTEST_SKIP() << "test server not running: " << server.Name;
        }
        admin = CreateClientConnection(server.Kind, *found);
        admin->Connect();
        table = std::make_unique<RealisticTable>(
            server.Kind, "qx_export_" + std::to_string(QCoreApplication::applicationPid()), true);
        table->Drop(*admin);
        table->Create(*admin);
        relay = std::make_unique<TPausingProxy>(found->Server, found->Port);
        TConnectParams through = *found;
        through.Server = "127.0.0.1";
        through.Port = relay->Port();
        RegisterConnection(
            server.Kind, through,
            {server.Connection, server.Type, through.Server, through.User, through.Database});
        QDir().mkpath(QString::fromStdString(TPreferences::Instance()->ProgramFolder));
        QFile page(QString::fromStdString(TPreferences::Instance()->ProgramFolder) +
                   "prototype.html");
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(Page);
        OpenWindow();
    }

    void TearDown() override
    {
        CloseWindow();
        TDatabaseManager::ReleaseInstance();
        // The relay outlives the connections through it.
        relay.reset();
        if (table && admin)
            table->Drop(*admin);
        SQLEditorWindowFixture::TearDown();
    }

    const TEditorServer& Server() const { return std::get<0>(GetParam()); }
    const TPicking& Picking() const { return Pickings[std::get<1>(GetParam())]; }
    TRead Read() const { return std::get<2>(GetParam()); }

    QTableView* Grid() const { return window->findChild<QTableView*>("DBGrid"); }
    TDataSet& Rows() const { return *window->GridModel->DataSet(); }

    AnsiString Statement() const
    {
        return Server().Kind == TClientKind::PostgreSQL
                   ? "select t.*, g.n as qx_series, 'n' || g.n || 'x' as qx_tag from " +
                         table->Quoted() + " t cross join generate_series(1, " +
                         std::to_string(Copies) + ") g(n)"
                   : "select t.*, g.seq as qx_series, concat('n', g.seq, 'x') as qx_tag from " +
                         table->Quoted() + " t cross join seq_1_to_" + std::to_string(Copies) +
                         " g";
    }

    // Ends the window's session from the administrator's: the one reading this test's table.
    void EndWindowsSession()
    {
        const AnsiString reading = "'%" + table->Name() + "%'";
        if (Server().Kind == TClientKind::PostgreSQL) {
            admin->Execute("select pg_terminate_backend(pid) from pg_stat_activity where query "
                           "like " +
                           reading + " and pid <> pg_backend_pid()");
            return;
        }
        const auto cursor = admin->Open("select id from information_schema.processlist where "
                                        "info like " +
                                        reading + " and id <> connection_id()");
        std::vector<TCellRef> row;
        std::vector<AnsiString> ids;
        while (cursor->Fetch(row))
            ids.emplace_back(row[0].Data, row[0].Size);
        for (const AnsiString& id : ids)
            admin->Execute("kill connection " + id);
    }

    void ClickCaption(int column)
    {
        Grid()->scrollTo(Grid()->model()->index(0, column));
        QHeaderView* header = Grid()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }

    // Clicks the grid's save button and, in the dialog it opens, writes the format to path;
    // false when no dialog came.
    bool SaveAs(const TFormat& format, const QString& path)
    {
        bool shown = false;
        // The dialog reads the table names in the statement wait before it shows: a timer looks
        // for it.
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->findChild<QLineEdit*>("edtFilename"))
                return;
            answer.stop();
            shown = true;
            auto* choice = dialog->findChild<QRadioButton*>(format.Button);
            ScreenClick::ClickBox(choice);
            if (format.Format == TExportFormat::Inserts) {
                QLineEdit* table = dialog->findChild<QComboBox*>("cmbTables")->lineEdit();
                table->selectAll();
                QTest::keyClicks(table, QString::fromStdString(TableTyped()));
            } else {
                ScreenClick::ClickBox(dialog->findChild<QCheckBox*>("cbHeader"));
            }
            QTest::keyClicks(dialog->findChild<QLineEdit*>("edtDelimiter"), ";");
            QTest::keyClicks(dialog->findChild<QLineEdit*>("edtFilename"), path);
            QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
        });
        answer.start();
        ClickResultsBar("actResultsToFile");
        answer.stop();
        return shown;
    }

    AnsiString TableTyped() const { return table->Name(); }

    // The bytes the format gives the rows the grid shows now.
    QByteArray Expected(const TFormat& format)
    {
        TExportOptions options;
        if (format.Format == TExportFormat::Inserts) {
            TManagedConnection& connection = *window->Connection;
            options = TResultsExport::InsertOptions(*connection.SQL, connection.GetServerType(),
                                                    connection.SQL->QuoteName(TableTyped()));
        } else {
            options.Header = true;
        }
        options.Format = format.Format;
        options.Delimiter = ';';
        options.PageTemplate = Page;
        TShownGridRows rows(*Grid()->model(), Rows());
        const QString path = folder.filePath("expected");
        TResultsExport::ToFile(rows, options, path);
        return FileBytes(path);
    }

    // The beginning of the note of a partial result, for the rows the grid shows.
    AnsiString PartialNote(const AnsiString& where) const
    {
        const int shown = Grid()->model()->rowCount();
        const int read = Rows().RowCount();
        return shown == read ? "The " + where + " holds only the " + std::to_string(read) +
                                   " rows read: the rest of the result "
                             : "The " + where + " holds the " + std::to_string(shown) +
                                   " rows the grid shows of the " + std::to_string(read) +
                                   " rows read: the rest of the result ";
    }

    std::unique_ptr<TClientConnection> admin;
    std::unique_ptr<RealisticTable> table;
    std::unique_ptr<TPausingProxy> relay;
};

} // namespace

TEST_P(GridExportsOnDisplayTest, EachExportWritesTheRowsTheGridShows)
{
    PutText(QString::fromStdString(Statement()), 1);
    PressExecute();
    QApplication::processEvents();
    ASSERT_TRUE(errors.empty()) << errors.front();
    const int total = table->RowCount() * Copies;
    ASSERT_LT(Grid()->model()->rowCount(), total) << "the grid holds a first part only";
    switch (Read()) {
    case TRead::All:
        Grid()->setFocus();
        QTest::keyClick(Grid(), Qt::Key_End, Qt::ControlModifier);
        ASSERT_EQ(Rows().RowCount(), total);
        break;
    case TRead::RestUnread:
        break;
    case TRead::SessionLost:
        EndWindowsSession();
        break;
    case TRead::ServerStopped:
        relay.reset();
        break;
    }

    const TPicking& picking = Picking();
    const int columns = Grid()->model()->columnCount();
    for (int click = 0; click < picking.Clicks; ++click)
        ClickCaption(columns - picking.ColumnFromEnd);
    if (*picking.Filter) {
        ClickResultsBar("actFilter");
        QTest::keyClicks(window->edtFilterBar, picking.Filter);
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->GridView->Arranging(); }, 60000));
    // What the grid shows differs from the result as read.
    const std::vector<int> order = TShownGridRows(*Grid()->model(), Rows()).Records();
    if (*picking.Filter) {
        ASSERT_LT(order.size(), std::size_t(Rows().RowCount()));
    }
    if (picking.Clicks > 0) {
        ASSERT_FALSE(std::is_sorted(order.begin(), order.end()));
    }
    const bool whole = Read() == TRead::All || Read() == TRead::RestUnread;
    if (whole) {
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    errors.clear();

    const QString beside = folder.filePath("beside.csv");
    {
        QFile file(beside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left alone\r\n");
    }
    for (const TFormat& format : Formats) {
        SCOPED_TRACE(format.Button);
        const QString path = folder.filePath(QString("saved_") + format.Button);
        ASSERT_TRUE(SaveAs(format, path)) << "the save dialog opens";
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->GridView->Arranging(); }, 60000));
        EXPECT_EQ(FileBytes(path), Expected(format));
        if (whole) {
            EXPECT_EQ(Rows().RowCount(), total);
            EXPECT_TRUE(errors.empty()) << errors.front();
        } else {
            EXPECT_LT(Rows().RowCount(), total);
            ASSERT_FALSE(errors.empty());
            const AnsiString note = PartialNote("file");
            EXPECT_EQ(errors.back().substr(0, note.size()), note);
        }
        errors.clear();
    }
    EXPECT_EQ(FileBytes(beside), "left alone\r\n");

    // The clipboard holds the same rows, the header first.
    prompt->Answers = {true};
    ClickResultsBar("actResultsToClipboard");
    TShownGridRows shown(*Grid()->model(), Rows());
    const AnsiString hidden = window->Connection->SQL->GetHiddenColumnName();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              TGridClipboardText(Rows(), hidden).AllRows(shown.Records()));
    if (!whole) {
        ASSERT_FALSE(errors.empty());
        const AnsiString note = PartialNote("clipboard");
        EXPECT_EQ(errors.back().substr(0, note.size()), note);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridExportsOnDisplayTest,
    ::testing::Combine(
        ::testing::Values(TEditorServer{"pg", TClientKind::PostgreSQL, ctype::PostgreSQL,
                                        stype::PostgreSQL},
                          TEditorServer{"my", TClientKind::MySQL, ctype::MySQL, stype::MySQL}),
        ::testing::Range(0, 4),
        ::testing::Values(TRead::All, TRead::RestUnread, TRead::SessionLost, TRead::ServerStopped)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).Name) + "_" +
               Pickings[std::get<1>(info.param)].Name + "_" + ReadName(std::get<2>(info.param));
    });
