// The tables window's data grid shows a table's first rows and reads the rest as the user
// scrolls on. A statement of the user's in a SQL editor on the same connection, or the end of
// the user's transaction, meets that read part-way; another session then updates, deletes or
// inserts rows, and the user reads the grid to its end with Ctrl+End. Whatever the table (a key
// the server numbers, a unique key of a text in the server's collation and a number, no key at
// all), each row shows once: the rows read before as they were read, the rows after them as the
// server holds them now, and a read that could not go on is told.
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QTableView>
#include <QTest>

#include "DataGridInput.h"
#include "EditorWindowsFixture.h"
#include "browser/TDataSetEditModel.h"
#include "browser/T_ChildTables.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TStatusBar.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/client/TClientConnection.h"
#include "core/data/TDataSet.h"
#include "core/ui/TStatementWait.h"
#include "editor/T_ChildSQL.h"
#include "support/RealisticTable.h"
#include "ui_T_ChildTables.h"

namespace
{

// The tables: a realistic one keyed by the number the server gives, one whose rows a unique
// key of NOT NULL columns tells apart (words that sort otherwise in the server's collation
// than byte by byte, and a number), and a realistic one without a key, told apart by a number
// of the test's own.
enum class TShape { NumberedKey, WordsKey, DecimalKey, NoKey };
// What meets the read: a statement in the SQL editor, or the Commit of the transaction the
// table was opened in.
enum class TStop { EditorStatement, Commit };
enum class TChange { Update, Delete, Insert };

struct TShapeCase {
    const char* Name;
    TShape Shape;
};
const TShapeCase Shapes[] = {
    {"numbered key", TShape::NumberedKey},
    {"words key", TShape::WordsKey},
    {"decimal key", TShape::DecimalKey},
    {"no key", TShape::NoKey},
};
const std::pair<const char*, TStop> Stops[] = {
    {"editor statement", TStop::EditorStatement},
    {"commit", TStop::Commit},
};
const std::pair<const char*, TChange> Changes[] = {
    {"update", TChange::Update},
    {"delete", TChange::Delete},
    {"insert", TChange::Insert},
};

// Each word three hundred times: distinct in case- and accent-blind collations, in another
// order there than byte by byte, with a quote, blanks, dots, "%" and "_".
const char* const Words[] = {"apfel",
                             "Birne",
                             "\xC3\xBC"
                             "ber",
                             "Zebra",
                             "O'Brien",
                             " lead",
                             "%_rate",
                             "a.b",
                             "na\xC3\xAFve"};
constexpr int Repeats = 300;

using TIds = std::vector<AnsiString>;

// What the rows shown after the change must be: those that must show once, those that must
// not show, and those that may show once (rows another session inserted where the server's
// own read order puts them, which is not known).
struct TExpected {
    std::set<AnsiString> Must;
    std::set<AnsiString> MustNot;
    std::set<AnsiString> May;
};

class TableReadTakenUpAgainTest : public EditorWindowsFixture
{
  protected:
    void SetUp() override
    {
        EditorWindowsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        editor = ShownWindow();
        window.reset(OpenWindow());
        window->Prompt = std::make_shared<TScriptedPrompt>();
        window->resize(1000, 700);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        if (realistic)
            realistic->Drop(Other().Client());
        EditorWindowsFixture::TearDown();
    }

    TClientKind Kind() const
    {
        return GetParam() == TTestServer::PostgreSQL ? TClientKind::PostgreSQL
               : GetParam() == TTestServer::MariaDB  ? TClientKind::MySQL
                                                     : TClientKind::Firebird;
    }
    void ExecOther(const AnsiString& sql) { Other().Client().Execute(sql); }

    // The numbers 1 to rows as the derived table s(x).
    AnsiString Series(int rows) const
    {
        const AnsiString n = std::to_string(rows);
        switch (GetParam()) {
        case TTestServer::PostgreSQL:
            return "generate_series(1, " + n + ") AS s(x)";
        case TTestServer::MariaDB:
            return "(SELECT seq AS x FROM seq_1_to_" + n + ") s";
        case TTestServer::Firebird:
            break;
        }
        return "(SELECT x FROM (SELECT ROW_NUMBER() OVER () AS x FROM RDB$FIELDS a CROSS JOIN "
               "RDB$TYPES b) WHERE x <= " +
               n + ") s";
    }

    void Create(TShape shape)
    {
        this->shape = shape;
        if (shape == TShape::WordsKey)
            CreateWords();
        else if (shape == TShape::DecimalKey)
            CreateAmounts();
        else
            CreateRealistic(shape == TShape::NumberedKey);
        window->actRefreshTables->trigger();
    }
    void CreateWords()
    {
        table = N("words");
        ExecOther("CREATE TABLE words (word VARCHAR(30) NOT NULL, n INTEGER NOT NULL, v "
                  "VARCHAR(40), amount NUMERIC(12,2), f DOUBLE PRECISION, UNIQUE (word, n))");
        for (const char* word : Words)
            ExecOther("INSERT INTO words (word, n, amount, f) SELECT " + Literal(word) +
                      ", s.x, s.x * 1.25, s.x / 3.0 FROM " + Series(Repeats));
        identity = {N("word"), N("n")};
    }
    // Amounts a ten-billionth apart, more digits than a double holds: a read taken up again
    // after one of them that compared them as doubles would pass over its neighbours.
    void CreateAmounts()
    {
        table = N("amounts");
        const AnsiString type =
            GetParam() == TTestServer::Firebird ? "NUMERIC(18,10)" : "DECIMAL(30,10)";
        ExecOther("CREATE TABLE amounts (amount " + type + " NOT NULL PRIMARY KEY, v VARCHAR(40))");
        ExecOther("INSERT INTO amounts (amount) SELECT " + DecimalBase() +
                  " + s.x * 0.0000000001 FROM " + Series(3000));
        identity = {N("amount")};
    }
    AnsiString DecimalBase() const
    {
        return GetParam() == TTestServer::Firebird ? "12345678" : "12345678901234567890";
    }
    // The realistic table's rows, each a hundred and fifty times; the one without a key has its
    // copies numbered in "row no" and its own rows, which only their NULLs tell apart, gone.
    void CreateRealistic(bool keyed)
    {
        realistic =
            std::make_unique<RealisticTable>(Kind(), N(keyed ? "numbered" : "unkeyed"), keyed);
        realistic->Create(Other().Client());
        table = realistic->Name();
        const AnsiString quoted = realistic->Quoted();
        ExecOther("ALTER TABLE " + quoted + " ADD v VARCHAR(40)");
        AnsiString columns;
        for (const RealisticTable::TColumn& column : realistic->Columns())
            columns += (columns.empty() ? "" : ", ") + realistic->Quote(column.Name);
        copied = columns;
        if (keyed) {
            ExecOther("INSERT INTO " + quoted + " (" + columns + ") SELECT " + columns + " FROM " +
                      quoted + " CROSS JOIN " + Series(150));
            identity = {realistic->KeyName()};
            return;
        }
        const AnsiString number = realistic->Quote("row no");
        ExecOther("ALTER TABLE " + quoted + " ADD " + number + " INTEGER");
        ExecOther("INSERT INTO " + quoted + " (" + columns + ", " + number + ") SELECT " + columns +
                  ", ROW_NUMBER() OVER () FROM " + quoted + " CROSS JOIN " + Series(150));
        ExecOther("DELETE FROM " + quoted + " WHERE " + number + " IS NULL");
        identity = {"row no"};
    }
    AnsiString Literal(const AnsiString& text) const
    {
        AnsiString literal = "'";
        for (char c : text)
            literal += c == '\'' ? AnsiString("''") : AnsiString(1, c);
        return literal + "'";
    }
    AnsiString QuotedTable() const { return Quoted(table); }

    // The rows' identities as another session reads them, in the server's order of them.
    TIds StoredIds()
    {
        AnsiString list;
        for (const AnsiString& column : identity)
            list += (list.empty() ? "" : ", ") + Quoted(column);
        return RowsElsewhere("SELECT " + list + " FROM " + QuotedTable() + " ORDER BY " + list);
    }
    // The condition that finds the rows of these identities.
    AnsiString Where(const TIds& ids) const
    {
        AnsiString condition;
        for (const AnsiString& id : ids) {
            AnsiString row;
            std::size_t from = 0;
            for (const AnsiString& column : identity) {
                const std::size_t bar = id.find('|', from);
                const AnsiString cell = id.substr(from, bar - from);
                from = bar + 1;
                row += (row.empty() ? "" : " AND ") + Quoted(column) + " = " +
                       (column == N("word") ? Literal(cell) : cell);
            }
            condition += (condition.empty() ? "(" : " OR (") + row + ")";
        }
        return condition;
    }

    QTableView* Grid() { return window->ui->DBGrid; }
    TDataSet& Data() { return *window->DataQuery->Dataset; }
    // The grid's rows once it shows every row its data set holds: their identities as shown.
    TIds ShownIds()
    {
        QAbstractItemModel& model = *Grid()->model();
        EXPECT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == Data().RecordCount(); }));
        std::vector<int> columns;
        for (const AnsiString& column : identity)
            columns.push_back(DataGridInput::ColumnOf(Grid(), QString::fromStdString(column)));
        TIds ids;
        for (int row = 0; row < model.rowCount(); ++row) {
            AnsiString id;
            for (int column : columns)
                id += (column == columns.front() ? "" : "|") +
                      model.index(row, column).data().toString().toStdString();
            ids.push_back(id);
        }
        return ids;
    }
    AnsiString ShownV(const AnsiString& id)
    {
        const TIds ids = ShownIds();
        const auto at = std::find(ids.begin(), ids.end(), id);
        if (at == ids.end())
            return "<not shown>";
        const int column = DataGridInput::ColumnOf(Grid(), QString::fromStdString(N("v")));
        return Grid()
            ->model()
            ->index(int(at - ids.begin()), column)
            .data()
            .toString()
            .toStdString();
    }

    void InTransaction(const std::function<void(IBaseConnection&)>& call)
    {
        TStatementWait::Run([&] { call(*connection->Connection); });
    }
    // The table's first rows shown in the grid, inside the user's transaction for a Commit.
    void OpenTable(TStop stop)
    {
        ASSERT_TRUE(Select(*window, "t_parent"));
        if (stop == TStop::Commit)
            InTransaction([](IBaseConnection& server) { server.StartTransaction(); });
        ASSERT_TRUE(Select(*window, table));
        ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    }
    void Stop(TStop stop)
    {
        if (stop == TStop::Commit) {
            InTransaction([](IBaseConnection& server) { server.Commit(); });
        } else {
            EditorWindowsFixture::Run(*editor, GetParam() == TTestServer::Firebird
                                                   ? "select 42 from rdb$database"
                                                   : "select 42");
            EXPECT_EQ(editor->GridModel->index(0, 0).data().toString(), "42");
        }
        QApplication::processEvents();
    }
    // Ctrl+End, as the user reads the grid to its end.
    void ReadToEnd()
    {
        window->activateWindow();
        Grid()->setFocus();
        Grid()->setCurrentIndex(Grid()->model()->index(0, 0));
        QTest::keyClick(Grid(), Qt::Key_End, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !Grid()->model()->canFetchMore({}) &&
                   Grid()->model()->rowCount() == Data().RecordCount();
        }));
    }

    // Makes the change from another session, given the rows the grid holds (held) and whether
    // its read goes on; what the grid must then show.
    TExpected Change(TChange change, const TIds& held, bool goesOn)
    {
        const TIds before = StoredIds();
        const TIds firstHeld(held.begin(), held.begin() + 5);
        const TIds lastStored(before.end() - 5, before.end());
        const auto isHeld = [&](const AnsiString& id) {
            return std::find(held.begin(), held.end(), id) != held.end();
        };
        // The rows read show as they were read; the others only where the read goes on.
        TExpected expected;
        for (const AnsiString& id : before)
            (goesOn || isHeld(id) ? expected.Must : expected.MustNot).insert(id);
        switch (change) {
        case TChange::Update:
            ExecElsewhere("UPDATE " + QuotedTable() + " SET " + Quoted(N("v")) +
                          " = 'moved' WHERE " + Where(firstHeld) + " OR " + Where(lastStored));
            break;
        case TChange::Delete:
            ExecElsewhere("DELETE FROM " + QuotedTable() + " WHERE " + Where(firstHeld) + " OR " +
                          Where(lastStored));
            for (const AnsiString& id : lastStored)
                if (!isHeld(id)) {
                    expected.Must.erase(id);
                    expected.MustNot.insert(id);
                }
            break;
        case TChange::Insert:
            Insert(expected, goesOn);
            break;
        }
        return expected;
    }
    // Rows another session inserts where the read has passed (before it), and after the last
    // row in the key's order, or where the server puts them.
    void Insert(TExpected& expected, bool goesOn)
    {
        for (const bool passed : {true, false}) {
            const TIds was = StoredIds();
            for (const AnsiString& statement : Inserts(passed))
                ExecElsewhere(statement);
            for (const AnsiString& id : StoredIds()) {
                if (std::find(was.begin(), was.end(), id) != was.end())
                    continue;
                // Rows a read without a key meets where the server's own order puts them, if
                // at all.
                if (passed || !goesOn)
                    expected.MustNot.insert(id);
                else
                    (shape == TShape::NoKey ? expected.May : expected.Must).insert(id);
            }
        }
    }
    std::vector<AnsiString> Inserts(bool passed)
    {
        const AnsiString into = "INSERT INTO " + QuotedTable();
        const AnsiString last = StoredIds().back();
        std::vector<AnsiString> statements;
        for (int n = 1; n <= 3; ++n) {
            const AnsiString number = std::to_string(++inserts);
            switch (shape) {
            case TShape::WordsKey:
                statements.push_back(
                    into + " (word, n) VALUES (" +
                    (passed ? "'', " + number
                            : Literal(last.substr(0, last.find('|'))) + ", 10000" + number) +
                    ")");
                break;
            case TShape::DecimalKey:
                statements.push_back(into + " (amount) VALUES (" + DecimalBase() +
                                     (passed ? " - " : " + ") + number + ")");
                break;
            case TShape::NumberedKey:
            case TShape::NoKey:
                if (!passed)
                    statements.push_back(into + " (" + copied +
                                         (shape == TShape::NoKey ? ", " + Quoted("row no") : "") +
                                         ") SELECT " + copied +
                                         (shape == TShape::NoKey ? ", 90000" + number : "") +
                                         " FROM " + QuotedTable() + " WHERE " + Where({last}));
                break;
            }
        }
        return statements;
    }

    void TakeUp(TStop stop, TChange change);
    // The user inserts a row after the last one read in the key's order, and moves a row read
    // there by its key where it can, in the grid, and applies: the Apply meets the read.
    void WriteAfterTheReadPoint();

    void Choose(int row, const QString& entry)
    {
        ASSERT_TRUE(DataGridInput::ChooseFromMenu(Grid(), row, entry));
    }
    void Type(int row, const AnsiString& column, const AnsiString& text)
    {
        ASSERT_TRUE(DataGridInput::Type(
            Grid(), row, DataGridInput::ColumnOf(Grid(), QString::fromStdString(column)),
            QString::fromStdString(text)));
    }

    T_ChildSQL* editor = nullptr;
    std::unique_ptr<T_ChildTables> window;
    std::unique_ptr<RealisticTable> realistic;
    TShape shape = TShape::NumberedKey;
    AnsiString table;
    // The columns that tell the rows apart, as the server stores them.
    std::vector<AnsiString> identity;
    // The realistic table's columns a copy of a row takes.
    AnsiString copied;
    // The rows inserted so far, which number the next ones.
    int inserts = 0;
};

void TableReadTakenUpAgainTest::TakeUp(TStop stop, TChange change)
{
    const bool keyed = shape != TShape::NoKey;
    const bool heldSession = GetParam() != TTestServer::Firebird;
    const std::size_t rows = StoredIds().size();
    OpenTable(stop);
    ASSERT_LT(std::size_t(Grid()->model()->rowCount()), rows) << "the first rows show at once";
    Stop(stop);
    const TIds held = ShownIds();
    const bool goesOn = Grid()->model()->canFetchMore({});
    // Keyed rows are not read whole for the editor's statement: their read is stopped, to be
    // taken up again; rows without a key are read to their end first, where the session is
    // wanted (Firebird's rows leave it free and are read on as before).
    const bool readWhole = !keyed && heldSession && stop == TStop::EditorStatement;
    EXPECT_EQ(held.size() == rows, readWhole) << held.size() << " of " << rows << " rows held";
    EXPECT_EQ(goesOn, keyed || (!readWhole && stop == TStop::EditorStatement));
    if (!goesOn && !readWhole) {
        EXPECT_NE(window->StandingOutcome().find(" as its transaction ended"), AnsiString::npos)
            << window->StandingOutcome();
        EXPECT_EQ(statusBarField->PanelText(0), window->StandingOutcome());
    }
    const TExpected expected = Change(change, held, goesOn);
    ReadToEnd();
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    const TIds shown = ShownIds();
    std::set<AnsiString> once;
    for (const AnsiString& id : shown) {
        EXPECT_TRUE(once.insert(id).second) << id << " shows twice";
        EXPECT_TRUE(expected.Must.count(id) || expected.May.count(id)) << id << " shows";
    }
    for (const AnsiString& id : expected.Must)
        EXPECT_TRUE(once.count(id)) << id << " does not show";
    EXPECT_EQ(shown.size(), once.size());
    if (change == TChange::Update && goesOn) {
        const AnsiString last = StoredIds().back();
        EXPECT_EQ(ShownV(last), "moved") << "a row read after the change shows it";
    }
}

void TableReadTakenUpAgainTest::WriteAfterTheReadPoint()
{
    Choose(0, "&Insert new row");
    const int inserted = window->DataModel->InsertRow();
    if (shape == TShape::WordsKey) {
        const AnsiString last = StoredIds().back();
        const AnsiString lastWord = last.substr(0, last.find('|'));
        Type(inserted, N("word"), lastWord);
        Type(inserted, N("n"), "200000");
        Type(inserted + 1, N("word"), lastWord);
        Type(inserted + 1, N("n"), "300000");
    } else if (shape == TShape::DecimalKey) {
        Type(inserted, N("amount"), DecimalBase() + ".5");
        Type(inserted + 1, N("amount"), DecimalBase() + ".75");
    }
    Type(inserted, N("v"), "mine");
    Choose(0, "&Apply changes");
}

} // namespace

TEST_P(TableReadTakenUpAgainTest, EachRowShowsOnceWhatAnotherSessionChangedBeforeTheReadWentOn)
{
    for (const TShapeCase& shapeCase : Shapes) {
        SCOPED_TRACE(shapeCase.Name);
        Create(shapeCase.Shape);
        for (const auto& [stopName, stop] : Stops)
            for (const auto& [changeName, change] : Changes) {
                SCOPED_TRACE(std::string(stopName) + ", " + changeName);
                errors.clear();
                TakeUp(stop, change);
                if (HasFatalFailure())
                    return;
            }
    }
}

// What the user wrote in the grid beyond the rows read (a row inserted, a row's key moved
// there) shows once, where the user wrote it, however far the read then goes.
TEST_P(TableReadTakenUpAgainTest, RowsTheUserWroteShowOnceAsTheReadGoesOn)
{
    for (const TShapeCase& shapeCase : Shapes) {
        if (shapeCase.Shape == TShape::NoKey)
            continue;
        SCOPED_TRACE(shapeCase.Name);
        Create(shapeCase.Shape);
        OpenTable(TStop::EditorStatement);
        ASSERT_TRUE(Grid()->model()->canFetchMore({}));
        WriteAfterTheReadPoint();
        ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        ASSERT_FALSE(window->DataQuery->UpdatesPending());
        ReadToEnd();
        const TIds stored = StoredIds();
        TIds shown = ShownIds();
        std::sort(shown.begin(), shown.end());
        TIds expected = stored;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected) << "each row once";
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    }
}

// The table changed in its columns (by the user, in the SQL editor) while the grid's read was
// stopped: scrolling on tells why the rest cannot be read, the rows read stay, and the user's
// transaction goes on with what it holds (on PostgreSQL, where a failed statement would end
// it, the read goes behind a savepoint).
TEST_P(TableReadTakenUpAgainTest, ATableChangedInItsColumnsEndsTheReadWithAWord)
{
    const bool firebird = GetParam() == TTestServer::Firebird;
    const bool pg = GetParam() == TTestServer::PostgreSQL;
    struct TAlter {
        const char* Name;
        AnsiString Statement;
        // The key column after it.
        const char* Key;
    };
    // Firebird renames no column of a key.
    const TAlter alters[] = {
        {"a column dropped", "ALTER TABLE amounts DROP v", "amount"},
        {"the key renamed", firebird ? "" : "ALTER TABLE amounts RENAME COLUMN amount TO total",
         "total"},
    };
    for (const TAlter& alter : alters) {
        if (alter.Statement.empty())
            continue;
        SCOPED_TRACE(alter.Name);
        Create(TShape::DecimalKey);
        InTransaction([](IBaseConnection& server) { server.StartTransaction(); });
        Exec("INSERT INTO amounts (amount) VALUES (1)");
        ASSERT_TRUE(Select(*window, table));
        const int held = Grid()->model()->rowCount();
        // Firebird's rows leave the session free: the Commit stops their read.
        if (firebird)
            InTransaction([](IBaseConnection& server) { server.Commit(); });
        Exec(alter.Statement);
        errors.clear();
        ReadToEnd();
        EXPECT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_EQ(Grid()->model()->rowCount(), held) << "the rows read stay";
        if (pg) {
            EXPECT_EQ(Rows("SELECT COUNT(*) FROM amounts WHERE " + AnsiString(alter.Key) + " = 1"),
                      std::vector<AnsiString>{"1"})
                << "the user's transaction goes on";
        }
        if (connection->GetConnection()->InTransaction())
            InTransaction([](IBaseConnection& server) { server.Rollback(); });
        ASSERT_TRUE(Select(*window, "t_parent"));
        ExecOther("DROP TABLE amounts");
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, TableReadTakenUpAgainTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
