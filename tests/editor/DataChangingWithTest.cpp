// A PostgreSQL WITH whose parts insert, update or delete is asked about, and reported, with the
// rows it changes, not with the rows its final SELECT returns: outside the user's transaction the
// question names them (Cancel rolls the statement back), inside it the status bar does.
#include "SQLEditorWindowFixture.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "support/TestServers.h"

namespace
{

// Each case gets its own table of twelve rows, made and later read back over a session of its own
// (checker), so the checks never go through the window's connection; the window connects only once
// the table exists.
class DataChangingWithTest : public SQLEditorWindowFixture
{
  protected:
    void SetUp() override
    {
        SQLEditorWindowFixture::SetUp();
        QDB_NEED(params, TestServers::PostgreSQL());
        // Each case its own table: the cases run at once on one server.
        Table = "t_dcw_" + QString(::testing::UnitTest::GetInstance()->current_test_info()->name())
                               .left(12)
                               .toLower()
                               .toStdString();
        checker = std::make_unique<TCustomConnection>(TClientKind::PostgreSQL, params);
        checker->Open();
        // Keeps the notice that "drop table if exists" raises for a missing table off the checker
        // session.
        Check("set client_min_messages = error");
        Check("drop table if exists " + Table);
        Check("create table " + Table + " (id integer primary key, v integer)");
        // Rows 1 to 12 with v = id * 10, i.e. 1:10 through 12:120, the exact text the rollback
        // test compares against.
        Check("insert into " + Table + " select g, g * 10 from generate_series(1, 12) g");
        ConnectPostgreSQL(params);
        OpenWindow();
    }
    void TearDown() override
    {
        SQLEditorWindowFixture::TearDown();
        // checker is null when SetUp stopped before creating it, and then there is no table to
        // drop.
        if (checker)
            Check("drop table if exists " + Table);
    }

    void Check(const AnsiString& sql) { checker->Client().Execute(sql); }

    // The whole table as one string, "id:v" pairs in id order with "-" for a null v, e.g.
    // "1:10,2:20"; an empty table makes string_agg return null, which gives "".
    AnsiString Rows()
    {
        const auto cursor = checker->Client().Open(
            "select string_agg(id || ':' || coalesce(v::text, '-'), ',' order by id) from " +
            Table);
        std::vector<TCellRef> row;
        if (!cursor->Fetch(row) || row[0].IsNull)
            return "";
        return AnsiString(row[0].Data, row[0].Size);
    }

    IBaseConnection& WindowConnection() { return *window->Connection->Connection; }

    std::unique_ptr<TCustomConnection> checker;
    AnsiString Table;
};

// Changed counts the rows the WITH parts insert, update or delete, not the rows the final SELECT
// returns: the first case deletes 2 and returns none, the fifth changes 2 and returns 5.
struct TCase {
    const char* Statement;
    int Changed;
};

// %t stands for the table.
const TCase Cases[] = {
    {"with x as (delete from %t where id in (5, 6) returning id) select id from x where false", 2},
    {"with x as (delete from %t where id in (7, 8) returning id) select 'one row'", 2},
    {"with x as (update %t set v = v + 1 where id in (1, 2) returning id) select count(*) from x",
     2},
    {"with x as (insert into %t values (20, 200), (21, 210), (22, 220) returning id) "
     "select 1 where false",
     3},
    {"with x as (update %t set v = 0 where id = 3 returning id), "
     "y as (delete from %t where id = 4 returning id) select * from generate_series(1, 5)",
     2},
    {"with x as (insert into %t values (9, 90) on conflict (id) do update set v = excluded.v "
     "returning id) select id from x",
     1},
    {"with x as materialized (delete from %t where id = 12 returning id) select * from x", 1},
    {"with x as (delete from %t where id = 999 returning id) select 1", 0},
};

// Replaces every "%t", so the fifth case gets the table in both of its parts.
AnsiString Filled(AnsiString text, const AnsiString& table)
{
    for (std::size_t at = text.find("%t"); at != AnsiString::npos; at = text.find("%t", at))
        text.replace(at, 2, table);
    return text;
}

// Only counts above 1 take "rows", so 0 and 1 both read "row".
AnsiString Question(int rows)
{
    return std::to_string(rows) + " row" + (rows > 1 ? "s" : "") +
           " will be affected.\nDo you accept?";
}

} // namespace

TEST_F(DataChangingWithTest, TheQuestionStatesTheRowsTheStatementChanges)
{
    // before is taken once per case, ahead of the declined run that must leave the table
    // unchanged; the accepted run then changes it for the cases that follow.
    for (const TCase& c : Cases) {
        const AnsiString statement = Filled(c.Statement, Table);
        SCOPED_TRACE(statement);
        const AnsiString before = Rows();
        for (const bool accept : {false, true}) {
            prompt->Asked.clear();
            prompt->Answers = {accept};
            PutText(QString::fromStdString(statement), 1);
            PressExecute();
            ASSERT_TRUE(errors.empty()) << errors.front();
            ASSERT_EQ(prompt->Asked.size(), 1u);
            EXPECT_EQ(prompt->Asked[0].Text, Question(c.Changed));
            EXPECT_EQ(Panel(0), accept
                                    ? std::to_string(c.Changed) + " row(s) were affected."
                                    : AnsiString("No rows were affected. Transaction cancelled."));
            // Outside a user's transaction, neither answer leaves a transaction open on the
            // window's connection.
            EXPECT_FALSE(WindowConnection().InTransaction());
            if (!accept) {
                EXPECT_EQ(Rows(), before) << "rolled back";
            }
        }
    }
}

TEST_F(DataChangingWithTest, InTheUsersTransactionTheStatusStatesTheRowsTheStatementChanges)
{
    // With the user's transaction open, no question is asked, and every case's changes pile up in
    // the one transaction.
    WindowConnection().StartTransaction();
    for (const TCase& c : Cases) {
        const AnsiString statement = Filled(c.Statement, Table);
        SCOPED_TRACE(statement);
        PutText(QString::fromStdString(statement), 1);
        PressExecute();
        ASSERT_TRUE(errors.empty()) << errors.front();
        EXPECT_TRUE(prompt->Asked.empty());
        EXPECT_EQ(Panel(0), std::to_string(c.Changed) + " row(s) were affected.");
        EXPECT_TRUE(WindowConnection().InTransaction());
    }
    // The table exactly as SetUp filled it, since the rollback undoes all eight cases together.
    const AnsiString before = "1:10,2:20,3:30,4:40,5:50,6:60,7:70,8:80,9:90,10:100,11:110,12:120";
    WindowConnection().Rollback();
    EXPECT_EQ(Rows(), before);
}
