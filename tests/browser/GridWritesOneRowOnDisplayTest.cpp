// The tables window's data grid on tables whose rows the server helps to tell apart or changes
// itself, every session in Europe/Berlin's time: a key holding a time of the hour the autumn
// change repeats, no key at all, a key the server computes or a trigger sets, a key from a
// default; binary cells; another session changing a row the grid shows. Each write reaches
// exactly the row the user chose, as a second session reads the whole table back in the
// server's text, and the grid then shows what the server holds.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "DataGridInput.h"
#include "TablesServerFixture.h"
#include "browser/TDataSetEditModel.h"
#include "browser/T_ChildTables.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/client/TClientConnection.h"
#include "core/data/TCellText.h"
#include "support/ClientRows.h"
#include "support/PaintedText.h"
#include "support/ScreenClick.h"
#include "ui_T_ChildTables.h"

namespace
{

using TRows = std::vector<AnsiString>;

// What the server of the test makes of a table: its statements, empty where it has no such
// thing.
struct TServerText {
    std::vector<AnsiString> PostgreSQL;
    std::vector<AnsiString> MariaDB;
    std::vector<AnsiString> Firebird;
};

class GridWritesOneRowOnDisplayTest : public TablesServerFixture
{
  protected:
    GridWritesOneRowOnDisplayTest()
    {
        sessionTimeZone = "Europe/Berlin";
        answering.setInterval(20);
        QObject::connect(&answering, &QTimer::timeout, [this] { AnswerBox(); });
    }

    void TearDown() override
    {
        answering.stop();
        window.reset();
        TablesServerFixture::TearDown();
    }

    const std::vector<AnsiString>& Of(const TServerText& text) const
    {
        return GetParam() == TTestServer::PostgreSQL ? text.PostgreSQL
               : GetParam() == TTestServer::MariaDB  ? text.MariaDB
                                                     : text.Firebird;
    }
    bool On(TTestServer server) const { return GetParam() == server; }

    // Runs the statements, each committed, in the window's session.
    void Run(const std::vector<AnsiString>& statements)
    {
        for (const AnsiString& statement : statements)
            Exec(statement);
    }

    // Shows the table in a new tables window; every question box it puts is answered with the
    // next of the answers (beyond them, its last button) and its text noted.
    void Show(const AnsiString& table)
    {
        window.reset(OpenWindow());
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(Select(*window, table));
        shown = N(table);
        answering.start();
    }
    void AnswerBox()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->buttons().isEmpty() || !box->isVisible())
            return;
        boxes.push_back(box->text().toStdString());
        const QString answer = answers.empty() ? QString() : answers.front();
        if (!answers.empty())
            answers.pop_front();
        for (QAbstractButton* button : box->buttons())
            if (button->text().remove('&') == answer) {
                ScreenClick::Click(button);
                return;
            }
        if (!answer.isEmpty())
            ADD_FAILURE() << "the box has no button " << answer.toStdString();
        ScreenClick::Click(box->buttons().back());
    }

    QTableView* Grid() { return window->ui->DBGrid; }
    int Column(const AnsiString& name)
    {
        return DataGridInput::ColumnOf(Grid(), QString::fromStdString(N(name)));
    }
    AnsiString Shown(int row, const AnsiString& column)
    {
        const QVariant cell = Grid()->model()->index(row, Column(column)).data();
        return cell.isNull() ? AnsiString("<null>") : cell.toString().toStdString();
    }
    // The grid row whose cell in the column shows the text; -1 when none does.
    int RowWith(const AnsiString& column, const AnsiString& text)
    {
        for (int row = 0; row < Grid()->model()->rowCount(); ++row)
            if (Shown(row, column) == text)
                return row;
        return -1;
    }
    void Type(int row, const AnsiString& column, const AnsiString& text)
    {
        ASSERT_GE(row, 0);
        ASSERT_TRUE(DataGridInput::Type(Grid(), row, Column(column), QString::fromStdString(text)));
    }
    // Deletes what the cell's editor holds, as the user does, and closes it.
    void Clear(int row, const AnsiString& column)
    {
        QLineEdit* editor = DataGridInput::OpenEditor(Grid(), row, Column(column));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !DataGridInput::OpenedEditor(Grid()); }));
    }
    void Choose(int row, const QString& entry)
    {
        ASSERT_TRUE(DataGridInput::ChooseFromMenu(Grid(), row, entry));
    }
    void Apply() { Choose(0, "&Apply changes"); }
    // A new row at the top, its cells typed in order; its grid row.
    int Insert(const std::vector<std::pair<AnsiString, AnsiString>>& cells)
    {
        Choose(0, "&Insert new row");
        const int row = window->DataModel->InsertRow();
        EXPECT_EQ(row, 0);
        for (const auto& [column, text] : cells)
            Type(row, column, text);
        return row;
    }

    // Every row of the shown table as a second session reads it, in the server's text, cells
    // joined by "|" (binary ones byte for byte), sorted.
    TRows Stored()
    {
        TRows rows = RowsElsewhere("SELECT * FROM " + Quoted(shown));
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The same as the window's own session reads it, its transaction's changes included.
    TRows StoredHere()
    {
        TClientConnection& client = connection->GetConnection()->GetComponent()->Client();
        const std::unique_ptr<TClientCursor> cursor = client.Open("SELECT * FROM " + Quoted(shown));
        TRows rows = RowsAsText(*cursor);
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    void EditRowsTheServerChanges(bool inTransaction);
    // Every row as the grid shows it (binary cells as the bytes their hex digits stand for),
    // sorted.
    TRows GridRows()
    {
        QAbstractItemModel* model = Grid()->model();
        TRows rows;
        for (int row = 0; row < model->rowCount(); ++row) {
            AnsiString text;
            for (int column = 0; column < model->columnCount(); ++column) {
                const QVariant cell = model->index(row, column).data(Qt::EditRole);
                AnsiString value = cell.isNull() ? "<null>" : cell.toString().toStdString();
                if (!cell.isNull() &&
                    window->DataQuery->Dataset->Fields()[column].DataType() == ftBlob)
                    value = TCellText::BinaryFromDisplay(value).value_or("<not hex>");
                text += (column ? "|" : "") + value;
            }
            rows.push_back(text);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The grid rows painted with text in the column, counted on the screen; -1 when anything
    // is painted below the last row.
    int PaintedRows(const AnsiString& column)
    {
        const auto painted = [](const QImage& picture) {
            if (picture.isNull())
                return false;
            const int background = picture.pixelColor(0, 0).lightness();
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (std::abs(picture.pixelColor(x, y).lightness() - background) > 60)
                        return true;
            return false;
        };
        QAbstractItemModel* model = Grid()->model();
        int rows = 0;
        for (int row = 0; row < model->rowCount(); ++row)
            rows += painted(PaintedText::Shown(Grid(), model->index(row, Column(column))));
        if (model->rowCount() > 0) {
            const QRect last = Grid()->visualRect(model->index(model->rowCount() - 1, 0));
            const QRect below(0, last.bottom() + 2, Grid()->viewport()->width(),
                              Grid()->viewport()->height() - last.bottom() - 2);
            if (below.height() > 2 && painted(Grid()->viewport()->grab(below).toImage()))
                return -1;
        }
        return rows;
    }
    // The rows as stored, as a second session reads them or (here) as the window's own session
    // does; the grid shows them as stored too, and nothing went wrong.
    TRows StoredAndShown(bool here = false)
    {
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        const TRows rows = here ? StoredHere() : Stored();
        EXPECT_EQ(GridRows(), rows) << "the grid shows what the server holds";
        EXPECT_FALSE(window->actApplyUpdates->isEnabled()) << "nothing is left to apply";
        return rows;
    }
    // What a box said of a row that could not be read again, one for each such Apply.
    int ReadAnewBoxes() const
    {
        return int(std::count_if(boxes.begin(), boxes.end(), [](const AnsiString& text) {
            return text.find("read anew") != AnsiString::npos;
        }));
    }

    std::unique_ptr<T_ChildTables> window;
    AnsiString shown;
    QTimer answering;
    std::deque<QString> answers;
    std::vector<AnsiString> boxes;
};

// Two rows whose key differs only by an instant of the autumn change's repeated hour, which
// Berlin's clock (MariaDB's TIMESTAMP as the session reads it) shows alike: the edit and the
// delete each reach the row the user chose and no other.
TEST_P(GridWritesOneRowOnDisplayTest, AKeyHoldingTheRepeatedHourReachesOneRow)
{
    Run(Of({{"CREATE TABLE ts_k (sensor INT NOT NULL, ts timestamptz NOT NULL, v VARCHAR(20), "
             "PRIMARY KEY (sensor, ts))",
             "INSERT INTO ts_k VALUES (1, '2024-10-27 00:30:00+00', 'same'), "
             "(1, '2024-10-27 01:30:00+00', 'same')"},
            {"CREATE TABLE ts_k (sensor INT NOT NULL, ts TIMESTAMP NOT NULL, v VARCHAR(20), "
             "PRIMARY KEY (sensor, ts))",
             "SET time_zone = '+00:00'",
             "INSERT INTO ts_k VALUES (1, '2024-10-27 00:30:00', 'same'), "
             "(1, '2024-10-27 01:30:00', 'same')",
             "SET time_zone = 'Europe/Berlin'"},
            {"CREATE TABLE ts_k (sensor INT NOT NULL, ts TIMESTAMP NOT NULL, v VARCHAR(20), "
             "PRIMARY KEY (sensor, ts))",
             "INSERT INTO ts_k VALUES (1, '2024-10-27 02:30:00', 'same')",
             "INSERT INTO ts_k VALUES (1, '2024-10-27 03:30:00', 'same')"}}));
    // The instants in the order the key sorts them, as a session in UTC reads them.
    const auto instants = [&] {
        return RowsElsewhere(On(TTestServer::MariaDB)
                                 ? "SELECT UNIX_TIMESTAMP(ts), v FROM ts_k ORDER BY ts"
                                 : N("SELECT ts, v FROM ts_k ORDER BY ts"));
    };
    const TRows before = instants();
    ASSERT_EQ(before.size(), 2u);
    Show("ts_k");
    if (On(TTestServer::MariaDB)) {
        ASSERT_EQ(Shown(0, "ts"), "2024-10-27 02:30:00");
        ASSERT_EQ(Shown(1, "ts"), "2024-10-27 02:30:00") << "Berlin's clock reads both alike";
    }

    // The grid reads the rows in key order: its second row is the later instant.
    Type(1, "v", "edited");
    Apply();
    StoredAndShown();
    EXPECT_EQ(instants(), (TRows{before[0], before[1].substr(0, before[1].find('|')) + "|edited"}));

    Choose(0, "&Delete current row");
    Apply();
    ASSERT_EQ(StoredAndShown().size(), 1u);
    EXPECT_EQ(instants(), (TRows{before[1].substr(0, before[1].find('|')) + "|edited"}));
}

// A new row with some cells typed, one of them typed and cleared again (left to its default),
// shows the row the server stored, key and defaults included; the next edit of that row
// reaches it and no other.
TEST_P(GridWritesOneRowOnDisplayTest, AnInsertedRowShowsAsStoredAndItsNextEditReachesIt)
{
    struct TCase {
        const char* Name;
        const char* Table;
        TServerText Create;
        // Typed into the new row, then the column typed and cleared.
        std::vector<std::pair<AnsiString, AnsiString>> Typed;
        AnsiString Cleared;
        // The column whose stored value the next edit replaces.
        AnsiString Edited;
    };
    const std::vector<TCase> cases = {
        {"no key, a default beside a twin of the typed values",
         "i_t",
         {{"CREATE TABLE i_t (id INT, name VARCHAR(20), flag INT DEFAULT 1)",
           "INSERT INTO i_t VALUES (1, 'x', NULL)"},
          {"CREATE TABLE i_t (id INT, name VARCHAR(20), flag INT DEFAULT 1)",
           "INSERT INTO i_t VALUES (1, 'x', NULL)"},
          {"CREATE TABLE i_t (id INT, name VARCHAR(20), flag INT DEFAULT 1)",
           "INSERT INTO i_t VALUES (1, 'x', NULL)"}},
         {{"id", "1"}, {"name", "x"}},
         "flag",
         "name"},
        {"a key from a UUID default",
         "u_t",
         {{"CREATE TABLE u_t (id uuid DEFAULT gen_random_uuid() PRIMARY KEY, name VARCHAR(20), "
           "note VARCHAR(20) DEFAULT 'dflt')",
           "INSERT INTO u_t (id, name) VALUES ('00000000-0000-0000-0000-000000000001', 'x')"},
          {"CREATE TABLE u_t (id UUID DEFAULT uuid() PRIMARY KEY, name VARCHAR(20), "
           "note VARCHAR(20) DEFAULT 'dflt')",
           "INSERT INTO u_t (id, name) VALUES ('00000000-0000-0000-0000-000000000001', 'x')"},
          // Firebird takes no function as a default: a trigger gives the key.
          {"CREATE TABLE u_t (id CHAR(36) NOT NULL PRIMARY KEY, name VARCHAR(20), "
           "note VARCHAR(20) DEFAULT 'dflt')",
           "CREATE TRIGGER u_t_id FOR u_t BEFORE INSERT AS BEGIN IF (NEW.id IS NULL) THEN "
           "NEW.id = UUID_TO_CHAR(GEN_UUID()); END",
           "INSERT INTO u_t (id, name) VALUES ('00000000-0000-0000-0000-000000000001', 'x')"}},
         {{"name", "x"}},
         "note",
         "name"},
        {"an auto-numbered unique key without a primary key",
         "a_t",
         {{"CREATE TABLE a_t (id serial UNIQUE, name VARCHAR(20), note VARCHAR(20) DEFAULT "
           "'dflt')",
           "INSERT INTO a_t (name) VALUES ('x')"},
          {"CREATE TABLE a_t (id INT AUTO_INCREMENT UNIQUE, name VARCHAR(20), note VARCHAR(20) "
           "DEFAULT 'dflt')",
           "INSERT INTO a_t (name) VALUES ('x')"},
          {"CREATE TABLE a_t (id INTEGER GENERATED BY DEFAULT AS IDENTITY UNIQUE, name "
           "VARCHAR(20), note VARCHAR(20) DEFAULT 'dflt')",
           "INSERT INTO a_t (name) VALUES ('x')"}},
         {{"name", "x"}},
         "note",
         "name"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        Run(Of(test.Create));
        Show(test.Table);
        const TRows before = Stored();
        ASSERT_EQ(before.size(), 1u);
        const int row = Insert(test.Typed);
        Type(row, test.Cleared, "7");
        Clear(row, test.Cleared);
        EXPECT_EQ(Shown(row, test.Cleared), "<null>");
        Apply();
        const TRows inserted = StoredAndShown();
        ASSERT_EQ(inserted.size(), 2u);
        EXPECT_EQ(Shown(row, test.Cleared), AnsiString(test.Cleared == "flag" ? "1" : "dflt"))
            << "the default, not the text typed and cleared";

        Type(row, test.Edited, "y");
        Apply();
        TRows expected = inserted;
        for (AnsiString& stored : expected)
            if (stored != before[0])
                stored.replace(stored.find("|x|"), 3, "|y|");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(StoredAndShown(), expected) << "the new row changed, the old one not";
        EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
        window.reset();
    }
}

// A key the server computes from another column, or a trigger sets, and a trigger's value in a
// table without a key: after each Apply the grid holds the row as stored (read again by what
// the server now holds, or read anew with a word where nothing but the whole table can find
// it), so the edit after a key moved onto another row's former key still reaches its own row,
// and no one is said to have changed it. Outside and inside the user's transaction, which has
// read the table before.
void GridWritesOneRowOnDisplayTest::EditRowsTheServerChanges(bool inTransaction)
{
    struct TCase {
        const char* Name;
        const char* Table;
        TServerText Create;
        // The row of a = 1 and the row of a = 2, then a name "one" and "two".
        std::vector<AnsiString> Rows;
        // The Applies after which MariaDB, which hands back no row it updated, cannot find the
        // row again by what it holds now: a trigger changed a value of a table without a key.
        int ReadAnewOnMariaDB;
    };
    const AnsiString pgTrigger = "CREATE FUNCTION k_t_f() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$ BEGIN NEW.id := NEW.a * 10; RETURN NEW; END $$";
    const std::vector<TCase> cases = {
        {"a key computed from another column",
         "g_t",
         {{"CREATE TABLE g_t (a INT, id INT GENERATED ALWAYS AS (a * 10) STORED UNIQUE, "
           "name VARCHAR(20))"},
          {"CREATE TABLE g_t (a INT, id INT AS (a * 10) PERSISTENT UNIQUE, name VARCHAR(20))"},
          // A computed column takes no key here; it is found by the other values.
          {"CREATE TABLE g_t (a INT, id COMPUTED BY (a * 10), name VARCHAR(20))"}},
         {"INSERT INTO g_t (a, name) VALUES (1, 'one')",
          "INSERT INTO g_t (a, name) VALUES (2, 'two')"},
         0},
        {"a key a trigger sets",
         "k_t",
         {{"CREATE TABLE k_t (a INT, id INT NOT NULL PRIMARY KEY, name VARCHAR(20))", pgTrigger,
           "CREATE TRIGGER k_t_id BEFORE UPDATE ON k_t FOR EACH ROW EXECUTE FUNCTION k_t_f()"},
          {"CREATE TABLE k_t (a INT, id INT NOT NULL PRIMARY KEY, name VARCHAR(20))",
           "CREATE TRIGGER k_t_id BEFORE UPDATE ON k_t FOR EACH ROW SET NEW.id = NEW.a * 10"},
          {"CREATE TABLE k_t (a INT, id INT NOT NULL PRIMARY KEY, name VARCHAR(20))",
           "CREATE TRIGGER k_t_id FOR k_t BEFORE UPDATE AS BEGIN NEW.id = NEW.a * 10; END"}},
         {"INSERT INTO k_t (a, id, name) VALUES (1, 10, 'one')",
          "INSERT INTO k_t (a, id, name) VALUES (2, 20, 'two')"},
         0},
        {"no key, a value a trigger counts",
         "n_t",
         {{"CREATE TABLE n_t (a INT, name VARCHAR(20), edits INT)",
           "CREATE FUNCTION n_t_f() RETURNS trigger LANGUAGE plpgsql AS "
           "$$ BEGIN NEW.edits := OLD.edits + 1; RETURN NEW; END $$",
           "CREATE TRIGGER n_t_count BEFORE UPDATE ON n_t FOR EACH ROW EXECUTE FUNCTION n_t_f()"},
          {"CREATE TABLE n_t (a INT, name VARCHAR(20), edits INT)",
           "CREATE TRIGGER n_t_count BEFORE UPDATE ON n_t FOR EACH ROW "
           "SET NEW.edits = OLD.edits + 1"},
          {"CREATE TABLE n_t (a INT, name VARCHAR(20), edits INT)",
           "CREATE TRIGGER n_t_count FOR n_t BEFORE UPDATE AS BEGIN "
           "NEW.edits = OLD.edits + 1; END"}},
         {"INSERT INTO n_t (a, name, edits) VALUES (1, 'one', 0)",
          "INSERT INTO n_t (a, name, edits) VALUES (2, 'two', 0)"},
         3},
    };
    IBaseConnection& session = *connection->GetConnection();
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        Run(Of(test.Create));
        Run(test.Rows);
        if (inTransaction) {
            session.StartTransaction();
            ASSERT_EQ(Rows("SELECT a FROM " + AnsiString(test.Table) + " ORDER BY a"),
                      (TRows{"1", "2"}));
        }
        Show(test.Table);
        // Row 1 moves its key, row 2 takes row 1's former key, row 1 is edited again.
        Type(RowWith("a", "1"), "a", "3");
        Apply();
        StoredAndShown(inTransaction);
        Type(RowWith("a", "2"), "a", "1");
        Apply();
        StoredAndShown(inTransaction);
        Type(RowWith("a", "3"), "name", "uno");
        Apply();
        TRows stored = StoredAndShown(inTransaction);
        if (inTransaction) {
            EXPECT_TRUE(session.InTransaction()) << "the user's transaction stays open";
            session.Commit();
            stored = StoredAndShown();
        }
        ASSERT_EQ(stored.size(), 2u);
        EXPECT_EQ(stored[0].substr(0, 2), "1|");
        EXPECT_NE(stored[0].find("|two"), AnsiString::npos) << stored[0];
        EXPECT_EQ(stored[1].substr(0, 2), "3|");
        EXPECT_NE(stored[1].find("|uno"), AnsiString::npos) << stored[1];
        EXPECT_EQ(ReadAnewBoxes(), On(TTestServer::MariaDB) ? test.ReadAnewOnMariaDB : 0)
            << ::testing::PrintToString(boxes);
        EXPECT_EQ(boxes.size(), std::size_t(ReadAnewBoxes())) << ::testing::PrintToString(boxes);
        boxes.clear();
        window.reset();
    }
}

TEST_P(GridWritesOneRowOnDisplayTest, ARowTheServerChangesShowsAsStoredAndItsNextEditReachesIt)
{
    EditRowsTheServerChanges(false);
}

TEST_P(GridWritesOneRowOnDisplayTest, InTheUsersTransactionARowTheServerChangesShowsAsStored)
{
    EditRowsTheServerChanges(true);
}

// A binary cell shows its bytes as hex digits; typed in that form, in a row read or a new one,
// it stores those bytes; text that is no such form is refused with a word and changes nothing.
TEST_P(GridWritesOneRowOnDisplayTest, BinaryCellsTypedAsShownStoreThoseBytes)
{
    Run(Of({{"CREATE TABLE bin_t (id INT PRIMARY KEY, b bytea)",
             "INSERT INTO bin_t VALUES (1, '\\x00ff41')"},
            {"CREATE TABLE bin_t (id INT PRIMARY KEY, b VARBINARY(16), c BLOB)",
             "INSERT INTO bin_t VALUES (1, x'00ff41', x'00ff41')"},
            {"CREATE TABLE bin_t (id INT NOT NULL PRIMARY KEY, b BLOB SUB_TYPE BINARY)",
             "INSERT INTO bin_t VALUES (1, x'00ff41')"}}));
    Show("bin_t");
    const std::vector<AnsiString> columns =
        On(TTestServer::MariaDB) ? std::vector<AnsiString>{"b", "c"} : std::vector<AnsiString>{"b"};
    for (const AnsiString& column : columns) {
        SCOPED_TRACE(column);
        EXPECT_EQ(Shown(0, column), "00 ff 41");
        const bool pending = window->actApplyUpdates->isEnabled();
        Type(0, column, "hello");
        ASSERT_EQ(errors.size(), 1u) << "refused with a word";
        EXPECT_NE(errors[0].find("hex digits"), AnsiString::npos) << errors[0];
        errors.clear();
        EXPECT_EQ(Shown(0, column), "00 ff 41");
        EXPECT_EQ(window->actApplyUpdates->isEnabled(), pending) << "nothing changed";
        Type(0, column, "01 02");
        EXPECT_EQ(Shown(0, column), "01 02");
    }
    const int row = Insert({{"id", "2"}});
    for (const AnsiString& column : columns)
        Type(row, column, "DEADbeef");
    Apply();
    const AnsiString bytes = "\x01\x02";
    const AnsiString more = "\xde\xad\xbe\xef";
    EXPECT_EQ(StoredAndShown(), On(TTestServer::MariaDB)
                                    ? (TRows{"1|" + bytes + "|" + bytes, "2|" + more + "|" + more})
                                    : (TRows{"1|" + bytes, "2|" + more}));
    EXPECT_EQ(Shown(RowWith("id", "2"), "b"), "de ad be ef");
}

// Another session changes a row the grid shows; the user's change of that row is not written
// over it unasked: Cancel writes nothing and keeps the change, Overwrite writes the user's cell
// and keeps the other session's, Reload shows the row as the other session left it.
TEST_P(GridWritesOneRowOnDisplayTest, ARowAnotherSessionChangedIsNotWrittenOverUnasked)
{
    Run({"CREATE TABLE c_t (id INT NOT NULL PRIMARY KEY, v VARCHAR(30), w VARCHAR(30))",
         "INSERT INTO c_t VALUES (1, 'a', 'b')", "INSERT INTO c_t VALUES (2, 'c', 'd')",
         "INSERT INTO c_t VALUES (3, 'e', 'f')"});
    Show("c_t");
    struct TCase {
        const char* Name;
        // The other session's change, the user's, and the answers to the question.
        AnsiString Elsewhere;
        int Row;
        AnsiString Column;
        AnsiString Typed;
        std::deque<QString> Answers;
        TRows Expected;
        bool Pending;
    };
    const std::vector<TCase> cases = {
        {"the same cell, cancelled",
         "UPDATE c_t SET v = 'changed-by-psql' WHERE id = 1",
         1,
         "v",
         "grid-edit",
         {"Cancel"},
         {"1|changed-by-psql|b", "2|c|d", "3|e|f"},
         true},
        {"the same cell, then overwritten",
         "",
         1,
         "v",
         "",
         {"Overwrite"},
         {"1|grid-edit|b", "2|c|d", "3|e|f"},
         false},
        {"another cell, overwritten: both changes stay",
         "UPDATE c_t SET w = 'elsewhere' WHERE id = 2",
         2,
         "v",
         "mine",
         {"Overwrite"},
         {"1|grid-edit|b", "2|mine|elsewhere", "3|e|f"},
         false},
        {"reloaded",
         "UPDATE c_t SET v = 'theirs' WHERE id = 3",
         3,
         "w",
         "ours",
         {"Reload"},
         {"1|grid-edit|b", "2|mine|elsewhere", "3|theirs|f"},
         false},
        {"a change of case alone, where the column's collation reads both alike",
         "UPDATE c_t SET w = 'B' WHERE id = 1",
         1,
         "v",
         "case",
         {"Reload"},
         {"1|grid-edit|B", "2|mine|elsewhere", "3|theirs|f"},
         false},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        if (!test.Elsewhere.empty())
            ExecElsewhere(test.Elsewhere);
        if (!test.Typed.empty())
            Type(RowWith("id", std::to_string(test.Row)), test.Column, test.Typed);
        boxes.clear();
        answers = test.Answers;
        Apply();
        ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
        EXPECT_NE(boxes[0].find("changed by another user"), AnsiString::npos) << boxes[0];
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        EXPECT_EQ(Stored(), test.Expected);
        EXPECT_EQ(window->actApplyUpdates->isEnabled(), test.Pending);
        if (!test.Pending) {
            EXPECT_EQ(GridRows(), test.Expected);
        }
    }
    // A row deleted that another session changed is deleted only when the user says so.
    ExecElsewhere("UPDATE c_t SET w = 'late' WHERE id = 3");
    Choose(RowWith("id", "3"), "&Delete current row");
    answers = {"Overwrite"};
    boxes.clear();
    Apply();
    EXPECT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(StoredAndShown(), (TRows{"1|grid-edit|B", "2|mine|elsewhere"}));
}

// Another session deletes a row the user edited, beside the user's other changes (an edit, a
// delete, a new row), outside and inside the user's transaction (which has read the table and
// holds work of its own): Apply says which row is gone and writes nothing unasked; Cancel keeps
// every change; "Drop that change" writes the others, the gone row leaves the grid, and the
// user's transaction stays open with its work; Reload shows the rows as they are now.
TEST_P(GridWritesOneRowOnDisplayTest, ARowAnotherSessionDeletedIsDroppedAndTheOthersWritten)
{
    struct TCase {
        const char* Name;
        const char* Table;
        bool InTransaction;
    };
    const std::vector<TCase> cases = {{"outside a transaction", "gone_out", false},
                                      {"inside the user's transaction", "gone_in", true}};
    IBaseConnection& session = *connection->GetConnection();
    const AnsiString id = N("id");
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        const AnsiString table = test.Table;
        Run({"CREATE TABLE " + table +
                 " (id INT NOT NULL PRIMARY KEY, v VARCHAR(30), n NUMERIC(12,3), "
                 "note VARCHAR(30))",
             "INSERT INTO " + table + " VALUES (1, 'it''s one', 1.5, NULL)",
             "INSERT INTO " + table + " VALUES (2, 'Grüße', -0.125, '  two ')",
             "INSERT INTO " + table + " VALUES (3, 'three', NULL, '%_')",
             "INSERT INTO " + table + " VALUES (4, 'four', 4, 'vier')"});
        const auto stored = [&](const AnsiString& rowId) {
            for (const AnsiString& row : RowsElsewhere("SELECT * FROM " + Quoted(N(table))))
                if (row.substr(0, row.find('|')) == rowId)
                    return row;
            return AnsiString("<none>");
        };
        const AnsiString one = stored("1");
        const AnsiString two = stored("2");
        if (test.InTransaction) {
            session.StartTransaction();
            Exec("INSERT INTO t_parent (id, code) VALUES (3, 30)");
            ASSERT_EQ(Rows("SELECT id FROM " + table + " ORDER BY id"),
                      (TRows{"1", "2", "3", "4"}));
        }
        Show(table);
        Type(RowWith("id", "1"), "v", "uno");
        Type(RowWith("id", "4"), "v", "vier");
        Choose(RowWith("id", "3"), "&Delete current row");
        Insert({{"id", "5"}, {"v", "fünf"}});
        ExecElsewhere("DELETE FROM " + table + " WHERE id = 4");
        const TRows before = Stored();
        const AnsiString gone = "The row (" + id +
                                " = 4) is gone: another user deleted it, or changed its key, "
                                "since it was read.\n\nDrop your change of that row and write "
                                "your other changes, or reload the table's rows (all your "
                                "changes that are not applied are dropped)?";

        answers = {"Cancel"};
        Apply();
        EXPECT_EQ(boxes, TRows{gone});
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        EXPECT_EQ(Stored(), before) << "nothing is written";
        EXPECT_TRUE(window->actApplyUpdates->isEnabled()) << "every change is kept";
        EXPECT_EQ(GridRows().size(), 4u);
        EXPECT_EQ(session.InTransaction(), test.InTransaction);

        boxes.clear();
        answers = {"Drop that change"};
        Apply();
        EXPECT_EQ(boxes, TRows{gone});
        EXPECT_FALSE(window->actApplyUpdates->isEnabled()) << "nothing is left to apply";
        const AnsiString uno = "1|uno" + one.substr(one.find('|', 2));
        TRows expected = {uno, two, "5|fünf|<null>|<null>"};
        EXPECT_EQ(GridRows(), expected) << "the gone row left the grid";
        EXPECT_EQ(PaintedRows("id"), 3);
        if (test.InTransaction) {
            EXPECT_TRUE(session.InTransaction()) << "the user's transaction stays open";
            EXPECT_EQ(Stored(), before) << "nothing is committed yet";
            EXPECT_EQ(Rows("SELECT id FROM t_parent ORDER BY id"), (TRows{"1", "2", "3"}))
                << "the user's own work is still in it";
            session.Commit();
            EXPECT_EQ(RowsElsewhere("SELECT id FROM t_parent ORDER BY id"), (TRows{"1", "2", "3"}));
        }
        EXPECT_EQ(StoredAndShown(), expected);

        // Only that change pending this time; Reload shows the rows as they are now.
        if (test.InTransaction)
            session.StartTransaction();
        Type(RowWith("id", "2"), "v", "deux");
        ExecElsewhere("DELETE FROM " + table + " WHERE id = 2");
        boxes.clear();
        answers = {"Reload"};
        Apply();
        EXPECT_EQ(boxes, TRows{"The row (" + id +
                               " = 2) is gone: another user deleted it, or changed its key, "
                               "since it was read.\n\nDrop your change of that row, or reload "
                               "the table's rows?"});
        EXPECT_EQ(session.InTransaction(), test.InTransaction);
        if (test.InTransaction)
            session.Commit();
        expected = {uno, "5|fünf|<null>|<null>"};
        EXPECT_EQ(StoredAndShown(), expected);
        EXPECT_EQ(PaintedRows("id"), 2);
        boxes.clear();
        window.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, GridWritesOneRowOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);

} // namespace
