// The query backends above the scripted driver: what the servers that cannot run here
// (Oracle, SQL Server, DB2, SQL Anywhere) would be sent, and how answers come back.
#include <algorithm>
#include <gtest/gtest.h>

#include "core/EDatabaseError.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TQueryMSSQL.h"
#include "core/access/TQueryOracle.h"
#include "core/access/TQuerySD.h"
#include "core/data/EChangedElsewhere.h"
#include "support/TScriptedConnection.h"

namespace
{

// The scripted driver is owned by the connection, and the raw pointer is kept to script answers
// and to read back each statement sent; every test builds a fresh pair.
class QueryScriptedTest : public ::testing::Test
{
  protected:
    QueryScriptedTest()
    {
        auto scripted = std::make_unique<TScriptedConnection>();
        driver = scripted.get();
        connection = std::make_unique<TCustomConnection>(std::move(scripted));
    }

    // The backend pointer converts to shared_ptr<IBaseQuery>, so tests call through the interface
    // while the object keeps its own class.
    template <class Backend> std::shared_ptr<IBaseQuery> Make(bool editable = false)
    {
        // As the access factory does: the pointer of the backend's own class.
        return std::shared_ptr<Backend>(std::make_shared<Backend>(connection.get(), editable));
    }
    // The order is Oracle, SQL Server, SD; every backend must pass the same checks.
    std::vector<std::shared_ptr<IBaseQuery>> AllBackends(bool editable = false)
    {
        return {Make<TQueryOracle>(editable), Make<TQueryMSSQL>(editable),
                Make<TQuerySD>(editable)};
    }
    // Needs at least one statement to have been sent.
    AnsiString LastText() const { return driver->Statements.back().Sql; }

    TScriptedConnection* driver = nullptr;
    std::unique_ptr<TCustomConnection> connection;
};

// Columns default to integer type unless another type is given.
TColumnInfo Col(const char* name, TFieldType type = ftInteger)
{
    return TScriptedConnection::Column(name, type);
}

} // namespace

TEST_F(QueryScriptedTest, OracleCutsOneFinalSemicolonButNotABlocksNorAProgramUnitsOnExecute)
{
    struct Case {
        const char* given;
        const char* sentByOpen;
        const char* sentByExec;
    };
    // Open cuts a ';' only when it is the very last character, and only one: ";;" keeps one, and a
    // trailing newline or space keeps it. Blocks that start with begin, declare or a <<label>>
    // keep theirs, while "beginning_of_table" is not a block. Program units such as create
    // procedure and trigger are cut by Open but sent whole by ExecSQL.
    const Case cases[] = {
        {"select 1 from dual;", "select 1 from dual", "select 1 from dual"},
        {"select 1 from dual;;", "select 1 from dual;", "select 1 from dual;"},
        {"select 1 from dual;\n", "select 1 from dual;\n", "select 1 from dual;\n"},
        {"select 1 from dual; ", "select 1 from dual; ", "select 1 from dual; "},
        {"", "", ""},
        {"begin null; end;", "begin null; end;", "begin null; end;"},
        {"  BEGIN\n  null;\nEND;", "  BEGIN\n  null;\nEND;", "  BEGIN\n  null;\nEND;"},
        {"declare n number; begin n := 1; end;", "declare n number; begin n := 1; end;",
         "declare n number; begin n := 1; end;"},
        {"<<outer>> begin null; end;", "<<outer>> begin null; end;", "<<outer>> begin null; end;"},
        {"beginning_of_table;", "beginning_of_table", "beginning_of_table"},
        {"create or replace procedure p is begin null; end;",
         "create or replace procedure p is begin null; end",
         "create or replace procedure p is begin null; end;"},
        {"CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW BEGIN :new.id := 1; END;",
         "CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW BEGIN :new.id := 1; END",
         "CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW BEGIN :new.id := 1; END;"},
    };
    auto oracle = Make<TQueryOracle>();
    auto other = Make<TQuerySD>();
    for (const Case& c : cases) {
        oracle->Open(c.given);
        EXPECT_EQ(LastText(), c.sentByOpen) << c.given;
        oracle->ExecSQL(c.given);
        EXPECT_EQ(LastText(), c.sentByExec) << c.given;
        // Without :name markers no parameters are sent.
        EXPECT_TRUE(driver->Statements.back().Params.empty()) << c.given;
        other->ExecSQL(c.given);
        EXPECT_EQ(LastText(), c.given) << "only the Oracle backend cuts";
    }
}

TEST_F(QueryScriptedTest, OpenTellsWhetherThereAreRowsAndExecuteTheRowsAffected)
{
    // Rules are matched on the exact text sent, so "select one" returns one row and "select none"
    // returns none.
    driver->On("select none").Returns({Col("id")});
    driver->On("select one").Returns({Col("id")}, {{"1"}});
    driver->On("delete from t").Affects(4);
    for (const auto& query : AllBackends()) {
        // Open returns whether rows came back, and it leaves the data set active even when none
        // did.
        EXPECT_FALSE(query->Open("select none"));
        EXPECT_TRUE(query->GetActive());
        EXPECT_TRUE(query->IsEmpty());
        EXPECT_TRUE(query->Eof());
        EXPECT_TRUE(query->Open("select one"));
        EXPECT_EQ(query->FieldByName("id")->AsInteger(), 1);
        EXPECT_EQ(query->GetRecordCount(), 1);
        EXPECT_EQ(query->ExecSQL("delete from t"), 4);
        EXPECT_EQ(query->GetRowsAffected(), 4);
        // ExecSQL returns the affected count and leaves the data set inactive.
        EXPECT_FALSE(query->GetActive());
    }
}

TEST_F(QueryScriptedTest, ParameterListSurvivesAChangeOfText)
{
    driver->OnContaining("select").Returns({Col("x")}, {{"1"}});
    for (const auto& query : AllBackends()) {
        // Cleared per backend, so statement indexes 0 to 2 below belong to this backend.
        driver->Statements.clear();
        query->Open("select :a, :b from t");
        ASSERT_EQ(query->Params->Count(), 2);
        query->Params->ParamByName("a").SetAsInteger(5);
        query->Params->ParamByName("b").SetAsString("five");
        query->Open("select :b, :a, :a from u");
        query->Open("select 1");
        EXPECT_EQ(query->Params->Count(), 2) << "the list is not reconciled with the text";
        EXPECT_EQ(query->Params->ParamByName("a").AsInteger(), 5);

        ASSERT_EQ(driver->Statements.size(), 3u);
        // Names become positional "?" markers, and values follow the new order by name: :b gives
        // "five", then :a gives 5 twice, sent with integer type.
        EXPECT_EQ(driver->Statements[1].Sql, "select ?, ?, ? from u");
        const std::vector<TValue>& sent = driver->Statements[1].Params;
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(sent[0].Text, "five");
        EXPECT_EQ(sent[1].Text, "5");
        EXPECT_EQ(sent[1].Type, ftInteger);
        EXPECT_EQ(sent[2].Text, "5");
        // A text with no markers sends nothing, yet the list keeps its two entries.
        EXPECT_TRUE(driver->Statements[2].Params.empty());
        // Emptied so later cases can check a list that no other text has touched.
        query->Params->Clear();
    }
}

TEST_F(QueryScriptedTest, FailedOpenLeavesTheDataSetClosedWithNewTextAndRestoredParameters)
{
    driver->On("select ?").Returns({Col("a")}, {{"1"}});
    driver->OnContaining("bad").Fails("table or view does not exist", "42S02", 3, 7);
    for (const auto& query : AllBackends()) {
        query->Open("select :a");
        query->Params->ParamByName("a").SetAsInteger(9);
        EXPECT_THROW(query->Open("select :a from bad"), EDatabaseError);
        EXPECT_FALSE(query->GetActive());
        // The failed text stays as the query's SQL, while the parameter value 9 is kept and was
        // sent with the failing statement.
        EXPECT_EQ(static_cast<TSQLQuery*>(query->Dataset)->SQL(), "select :a from bad");
        EXPECT_EQ(query->Params->ParamByName("a").AsInteger(), 9);
        EXPECT_EQ(driver->Statements.back().Params.at(0).Text, "9");
        EXPECT_THROW(query->ExecSQL("update bad set a = :a"), EDatabaseError);
        EXPECT_EQ(query->Params->ParamByName("a").AsInteger(), 9);
    }
}

TEST_F(QueryScriptedTest, OnlyOracleTellsTheErrorPosition)
{
    driver->OnContaining("bad").Fails("ORA-00942: table or view does not exist", "42S02", 3, 7);
    driver->On("select 1").Returns({Col("x")}, {{"1"}});
    auto oracle = Make<TQueryOracle>();
    int line = 0, column = 0;
    EXPECT_THROW(oracle->Open("select * from bad"), EDatabaseError);
    oracle->GetErrorPos(line, column);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(column, 7);
    EXPECT_THROW(oracle->ExecSQL("update bad set x = 1"), EDatabaseError);
    oracle->GetErrorPos(line, column);
    EXPECT_EQ(std::pair(line, column), std::pair(3, 7));
    // A successful Open resets the position to -1, -1.
    oracle->Open("select 1");
    oracle->GetErrorPos(line, column);
    EXPECT_EQ(std::pair(line, column), std::pair(-1, -1));

    for (const auto& query : {Make<TQueryMSSQL>(), Make<TQuerySD>()}) {
        EXPECT_THROW(query->Open("select * from bad"), EDatabaseError);
        // Set to 0 first, so the -1 values prove that GetErrorPos wrote them.
        line = column = 0;
        query->GetErrorPos(line, column);
        EXPECT_EQ(std::pair(line, column), std::pair(-1, -1));
    }
}

TEST_F(QueryScriptedTest, BreakExecCancelsOnEveryBackend)
{
    for (const auto& query : {Make<TQueryMSSQL>(), Make<TQuerySD>(), Make<TQueryOracle>()}) {
        driver->Events.clear();
        query->BreakExec();
        // The scripted driver records a cancel as the "cancel" event; each backend must send
        // exactly one.
        EXPECT_EQ(driver->Events, (std::vector<AnsiString>{"cancel"}));
    }
}

TEST_F(QueryScriptedTest, OracleAndSqlServerDropTheLocalSortOnOpenOnly)
{
    driver->On("select 1").Returns({Col("x")}, {{"1"}});
    struct Case {
        std::shared_ptr<IBaseQuery> query;
        bool clearedByOpen;
    };
    // The local sort is cleared by Open only on the Oracle and SQL Server backends, and never by
    // ExecSQL.
    for (const Case& c : {Case{Make<TQueryOracle>(), true}, Case{Make<TQueryMSSQL>(), true},
                          Case{Make<TQuerySD>(), false}}) {
        auto& component = *static_cast<TSQLQuery*>(c.query->Dataset);
        component.IndexFieldNames = "x";
        c.query->ExecSQL("select 1");
        EXPECT_EQ(component.IndexFieldNames, "x");
        c.query->Open("select 1");
        EXPECT_EQ(component.IndexFieldNames.empty(), c.clearedByOpen);
    }
}

TEST_F(QueryScriptedTest, UpdateStatementSettersWorkOnlyOnEditableQueries)
{
    driver->On("select 1").Returns({Col("id")}, {{"1"}});
    for (const auto& query : AllBackends()) {
        query->SetModifySQL("update t set id = :id");
        query->SetInsertSQL("insert into t values (:id)");
        query->SetDeleteSQL("delete from t where id = :OLD_id");
        // Without editable=true the setters create no update object, and Edit throws.
        EXPECT_EQ(static_cast<TSQLQuery*>(query->Dataset)->UpdateObject, nullptr);
        query->Open("select 1");
        EXPECT_THROW(query->Edit(), EDatabaseError) << "read-only without an update object";
        EXPECT_FALSE(query->UpdatesPending());
    }
    // Built editable, the query creates the update object on the first setter and stores each text
    // as given.
    auto oracle = std::make_unique<TQueryOracle>(connection.get(), true);
    oracle->SetModifySQL("m");
    oracle->SetInsertSQL("i");
    oracle->SetDeleteSQL("d");
    ASSERT_NE(oracle->UpdateObject, nullptr);
    EXPECT_EQ(oracle->UpdateObject->ModifySQL, "m");
    EXPECT_EQ(oracle->UpdateObject->InsertSQL, "i");
    EXPECT_EQ(oracle->UpdateObject->DeleteSQL, "d");
}

TEST_F(QueryScriptedTest, CachedUpdatesApplyInOrderAndRestoreWritesEachChangeOnce)
{
    int backend = 0;
    for (const auto& query : AllBackends(true)) {
        // Each backend gets its own table name, so rules scripted for an earlier backend never
        // match this one's statements.
        const AnsiString t = "t" + std::to_string(backend++);
        driver->On("select id, name from " + t)
            .Returns({Col("id"), Col("name", ftString)}, {{"1", "a"}, {"2", "b"}, {"3", "c"}});
        driver->OnContaining("update " + t).Affects(1);
        driver->OnContaining("delete from " + t).Affects(1);
        // The first insert rule fails once and is then used up; the rule below answers the later
        // insert.
        driver->OnContaining("insert into " + t).Fails("duplicate key").Times(1);
        driver->OnContaining("insert into " + t).Affects(1);

        query->SetModifySQL("update " + t + " set id = :id, name = :name where id = :OLD_id");
        query->SetInsertSQL("insert into " + t + " (id, name) values (:id, :name)");
        query->SetDeleteSQL("delete from " + t + " where id = :OLD_id");
        query->Open("select id, name from " + t);
        query->Edit();
        query->FieldByName("id")->SetAsInteger(10);
        query->Post();
        query->Next();
        query->Delete();
        // The changes are: row 1's id set to 10, row 2 deleted, a row 4 inserted with a null name,
        // and row 3's name set to "cc".
        query->InsertRecord({TValue::Of(ftInteger, "4"), TValue::Null()});
        query->Last();
        query->Edit();
        query->FieldByName("name")->SetAsString("cc");
        query->Post();
        EXPECT_TRUE(query->UpdatesPending());

        driver->Statements.clear();
        connection->Client().StartTransaction();
        // The first attempt sends update, delete, then the failing insert; RestoreUpdates makes
        // all four changes pending again for the second attempt.
        EXPECT_THROW(query->ApplyUpdates(), EDatabaseError); // the insert fails once
        connection->Client().Rollback();
        query->RestoreUpdates();
        connection->Client().StartTransaction();
        query->ApplyUpdates();
        connection->Client().Commit();
        query->CommitUpdates();
        EXPECT_FALSE(query->UpdatesPending());

        const AnsiString update = "update " + t + " set id = ?, name = ? where id = ?";
        const AnsiString del = "delete from " + t + " where id = ?";
        const AnsiString insert = "insert into " + t + " (id, name) values (?, ?)";
        // Up to the failure, then each change once more after the restore.
        EXPECT_EQ(driver->Texts(),
                  (std::vector<AnsiString>{update, del, insert, update, del, insert, update}));
        // Statements 3 to 6 are the second attempt. Update parameters run SET values then OLD_
        // values: 10, "a", old id 1; the delete takes 2; the insert takes 4 and a null; the last
        // update takes "cc" and old id 3.
        const auto& firstUpdate = driver->Statements[3].Params;
        EXPECT_EQ(firstUpdate[0].Text, "10");
        EXPECT_EQ(firstUpdate[1].Text, "a");
        EXPECT_EQ(firstUpdate[2].Text, "1");
        EXPECT_EQ(driver->Statements[4].Params[0].Text, "2");
        EXPECT_EQ(driver->Statements[5].Params[0].Text, "4");
        EXPECT_TRUE(driver->Statements[5].Params[1].IsNull);
        EXPECT_EQ(driver->Statements[6].Params[1].Text, "cc");
        EXPECT_EQ(driver->Statements[6].Params[2].Text, "3");

        // Committed: the rows as they are now are the rows as read.
        query->CancelUpdates();
        EXPECT_EQ(query->GetRecordCount(), 3);
        query->First();
        EXPECT_EQ(query->FieldByName("id")->AsInteger(), 10);
    }
}

TEST_F(QueryScriptedTest, ChangeThatMatchesNoRowIsAnErrorNotALoss)
{
    driver->On("select id from t").Returns({Col("id")}, {{"1"}});
    // An update that reaches no row is reported with the message below instead of being counted as
    // written, and the change stays pending.
    driver->OnContaining("update").Affects(0);
    auto query = Make<TQuerySD>(true);
    query->SetModifySQL("update t set id = :id where id = :OLD_id");
    query->Open("select id from t");
    query->Edit();
    query->FieldByName("id")->SetAsInteger(2);
    query->Post();
    try {
        query->ApplyUpdates();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Update failed: the row was changed or deleted by another user");
    }
    EXPECT_TRUE(query->UpdatesPending());
}

TEST_F(QueryScriptedTest, UnknownFieldInAnUpdateStatementIsReported)
{
    driver->On("select id from t").Returns({Col("id")}, {{"1"}});
    auto query = Make<TQuerySD>(true);
    // :OLD_key names no field, so applying fails before any write is sent; only the select reaches
    // the driver.
    query->SetDeleteSQL("delete from t where key = :OLD_key");
    query->Open("select id from t");
    query->Delete();
    EXPECT_THROW(query->ApplyUpdates(), EDatabaseError);
    EXPECT_TRUE(driver->Statements.size() == 1) << "nothing half-bound was sent";
}

// The table's writes composed per change: an update sets the changed cells alone, an insert
// names the entered cells alone (none: the table's defaults), a computed column is never
// written nor editable, values go as text, and the row the server returns is the row shown.
TEST_F(QueryScriptedTest, TableWritesNameOnlyTheCellsAChangeTouchesAndShowTheStoredRow)
{
    driver->On("select").Returns({Col("id"), Col("twice"), Col("a", ftString), Col("b", ftDate)},
                                 {{"1", "2", "x", "2024-01-01"}});
    const AnsiString returning = "\nRETURNING id, twice, a, b";
    driver->OnContaining("UPDATE t")
        .Returns({Col("id"), Col("twice"), Col("a", ftString), Col("b", ftDate)},
                 {{"1", "2", "x", "2025-02-02"}})
        .Affects(1)
        .Times(1);
    driver->OnContaining("INSERT INTO t")
        .Returns({Col("id"), Col("twice"), Col("a", ftString), Col("b", ftDate)},
                 {{"7", "14", "dflt", {}}})
        .Affects(1);
    auto query = Make<TQuerySD>(true);
    TUpdateSQL statements;
    TTableWrites& writes = statements.Writes;
    writes.Table = "t";
    // An empty column name marks "twice" as computed: it is never written and not editable. Keyed
    // pairs the column numbers, counted from 1, with the key condition, so :OLD_1 is the id as
    // read.
    writes.Columns = {"id", "", "a", "b"};
    writes.ReadMatches.resize(4);
    writes.NewMatches.resize(4);
    writes.Keyed = {{{"1"}, "id = :OLD_1"}};
    writes.Select = "SELECT id, twice, a, b FROM t";
    writes.Returning = returning;
    // UpdateReturns and Returning make each write hand back the stored row; ValuesAsText sends
    // every value as string type.
    writes.UpdateReturns = true;
    writes.ValuesAsText = true;
    query->SetUpdateStatements(statements);
    query->Open("select");
    TDataSet& data = *query->Dataset;
    EXPECT_FALSE(data.FieldWritable(1)) << "computed";
    EXPECT_TRUE(data.FieldWritable(2));

    query->Edit();
    // Only b changes on the read row; the first insert enters a alone, and the second enters
    // nothing, which is written as DEFAULT VALUES.
    query->FieldByName("b")->SetAsString("2025-02-02");
    query->Post();
    query->Insert();
    query->FieldByName("a")->SetAsString("typed");
    query->Post();
    query->Insert();
    query->Post(); // nothing entered
    driver->Statements.clear();
    query->ApplyUpdates();
    query->CommitUpdates();

    EXPECT_EQ(driver->Texts(),
              (std::vector<AnsiString>{"UPDATE t\nSET\n  b = ?\nWHERE id = ?" + returning,
                                       "INSERT INTO t\n(a)\nVALUES (?)" + returning,
                                       "INSERT INTO t DEFAULT VALUES" + returning}));
    const std::vector<TValue>& update = driver->Statements[0].Params;
    ASSERT_EQ(update.size(), 2u);
    EXPECT_EQ(update[0].Text, "2025-02-02");
    EXPECT_EQ(update[0].Type, ftString) << "the server reads the text in the column's type";
    EXPECT_EQ(update[1].Text, "1");
    EXPECT_EQ(update[1].Type, ftString);
    // Both new rows show as the server returned them.
    for (int row = 0; row < 2; ++row) {
        // Inserts take the current position, so, as the checks show, the two new rows sit at 0 and
        // 1 and the read row at 2; both show the returned 7, "dflt" and a null b.
        EXPECT_EQ(data.Cell(row, 0), "7");
        EXPECT_EQ(data.Cell(row, 2), "dflt");
        EXPECT_TRUE(data.CellIsNull(row, 3));
    }

    // A server that returns a row of NULLs for a row it did not find (Firebird before 5): the
    // row was not written, and the grid keeps it as edited.
    driver->OnContaining("UPDATE t")
        .Returns({Col("id"), Col("twice"), Col("a"), Col("b")}, {{{}, {}, {}, {}}});
    driver->OnContaining("SELECT id, twice, a, b FROM t")
        .Returns({Col("id"), Col("twice"), Col("a"), Col("b")}, {});
    query->Last();
    query->Edit();
    query->FieldByName("a")->SetAsString("again");
    query->Post();
    EXPECT_THROW(query->ApplyUpdates(), EDatabaseError);
    EXPECT_EQ(data.Cell(2, 2), "again");
    EXPECT_EQ(data.Cell(2, 0), "1");
}

namespace
{

// The writes of a table t (id key, a, b) as MySQL's dialect composes them: no row handed back,
// rows counted first.
TTableWrites MySqlWrites()
{
    // ReadMatches find a row by its values as read, and NewMatches by its values as written, with
    // <=> as the null-safe compare. InsertedRow finds a new row by its id or by LAST_INSERT_ID.
    // CountFirst counts and locks the reached rows with LockClause before an update, and
    // DefaultValues is the text for an insert that enters nothing.
    TTableWrites writes;
    writes.Table = "t";
    writes.Columns = {"id", "a", "b"};
    writes.ReadMatches = {"id = :OLD_1", "a <=> :OLD_2", "b <=> :OLD_3"};
    writes.NewMatches = {"id <=> :1", "a <=> :2", "b <=> :3"};
    writes.Keyed = {{{"1"}, "id = :OLD_1"}};
    writes.Select = "SELECT id, a, b FROM t";
    writes.DefaultValues = "() VALUES ()";
    writes.InsertedRow = "id = COALESCE(:1, LAST_INSERT_ID())";
    writes.CountFirst = true;
    writes.LockClause = "\nFOR UPDATE";
    return writes;
}

std::vector<TColumnInfo> TableT()
{
    return {Col("id"), Col("a", ftString), Col("b", ftString)};
}

// The current record's field takes the text, and the change is posted.
void EditCell(IBaseQuery& query, const char* field, const AnsiString& text)
{
    // Edits and posts the current record, leaving the change pending until ApplyUpdates.
    query.Edit();
    query.FieldByName(field)->SetAsString(text);
    query.Post();
}

class QueryTableWritesTest : public QueryScriptedTest
{
  protected:
    // An editable query over the rows of t, written as MySQL's dialect writes them.
    std::shared_ptr<IBaseQuery> OpenTableT(std::vector<TScriptedRow> rows)
    {
        // The rule matches the exact text "select", which OpenTableT opens next.
        driver->On("select").Returns(TableT(), std::move(rows));
        auto query = Make<TQuerySD>(true);
        TUpdateSQL statements;
        statements.Writes = MySqlWrites();
        query->SetUpdateStatements(statements);
        query->Open("select");
        return query;
    }
};

} // namespace

// Where the server hands back no row it wrote, the row is found again by its key (an insert)
// or by the values it now holds (an update); one it cannot find again is told, not guessed.
// The rows an update reaches are counted and held first, since the server counts only those
// it changed: a value changed to what it held already is no failure.
TEST_F(QueryTableWritesTest, RowsWrittenWithoutReturningAreReadAgainByTheirValues)
{
    auto query = OpenTableT({{"1", "x", "y"}});
    TDataSet& data = *query->Dataset;

    driver->OnContaining("SELECT COUNT(*)").Returns({Col("n")}, {{"1"}});
    // The count of 1 comes first, so the server's 0 changed rows is no failure; the row is then
    // read again by id, its new a, and its b as read.
    driver->OnContaining("UPDATE t").Affects(0);
    driver->OnContaining("SELECT id, a, b FROM t\nWHERE id = ?\nAND a <=> ?")
        .Returns(TableT(), {{"1", "typed", "by trigger"}})
        .Times(1);
    driver->OnContaining("INSERT INTO t").Affects(1);
    // Rows written without a returned row are read back: the insert by COALESCE of its id or
    // LAST_INSERT_ID.
    driver->OnContaining("SELECT id, a, b FROM t\nWHERE id = COALESCE")
        .Returns(TableT(), {{"8", "new", "dflt"}});
    EditCell(*query, "a", "typed");
    query->Insert();
    query->FieldByName("a")->SetAsString("new");
    query->Post();
    driver->Statements.clear();
    query->ApplyUpdates();
    query->CommitUpdates();
    EXPECT_EQ(driver->Texts(),
              (std::vector<AnsiString>{
                  "SELECT COUNT(*) FROM t\nWHERE id = ?\nAND a <=> ?\nAND b <=> ?\nFOR UPDATE",
                  "UPDATE t\nSET\n  a = ?\nWHERE id = ?\nAND a <=> ?\nAND b <=> ?",
                  "SELECT id, a, b FROM t\nWHERE id = ?\nAND a <=> ?\nAND b <=> ?",
                  "INSERT INTO t\n(a)\nVALUES (?)",
                  "SELECT id, a, b FROM t\nWHERE id = COALESCE(?, LAST_INSERT_ID())"}));
    // The updated row is read by its new a and its b as read.
    EXPECT_EQ(driver->Statements[2].Params[1].Text, "typed");
    EXPECT_EQ(driver->Statements[2].Params[2].Text, "y");
    EXPECT_FALSE(data.StoredRowsUnread());
    // As the checks show, the inserted row sits at 0 with the server's id 8 and "dflt", and the
    // updated row at 1 with the trigger's b.
    EXPECT_EQ(data.Cell(0, 2), "dflt");
    EXPECT_EQ(data.Cell(0, 0), "8");
    EXPECT_EQ(data.Cell(1, 2), "by trigger");

    // Not found again: the rows are to be read anew.
    driver->OnContaining("SELECT id, a, b FROM t\nWHERE id = ?\nAND a <=> ?").Returns(TableT(), {});
    query->Last();
    EditCell(*query, "a", "again");
    query->ApplyUpdates();
    EXPECT_TRUE(data.StoredRowsUnread());
    query->CommitUpdates();
    EXPECT_EQ(data.Cell(1, 1), "again") << "shown as typed until read anew";
}

// A change must reach one row: none means the row changed since it was read (its values as the
// server holds them now come with the failure, to write over them if the user says so), two or
// more are refused naming the row; nothing is shown as stored.
TEST_F(QueryTableWritesTest, AChangeThatReachesNoRowOrTwoFailsAndCanBeMadeOnTheRowAsItIsNow)
{
    auto query = OpenTableT({{"1", "x", "y"}, {"2", "p", "q"}});
    TDataSet& data = *query->Dataset;

    // A count of 0 makes the key lookup read the row as stored now, and that row travels in the
    // failure.
    driver->OnContaining("SELECT COUNT(*)").Returns({Col("n")}, {{"0"}}).Times(1);
    driver->OnContaining("SELECT id, a, b FROM t\nWHERE id = ?")
        .Returns(TableT(), {{"1", "x", "elsewhere"}})
        .Times(1);
    EditCell(*query, "a", "mine");
    try {
        query->ApplyUpdates();
        FAIL() << "no error";
    } catch (const EChangedElsewhere& e) {
        // Change 0 is the first pending change; Current holds the stored values, and the message
        // names each column that differs.
        EXPECT_EQ(e.Change, 0u);
        ASSERT_TRUE(e.Current);
        EXPECT_EQ((*e.Current)[2].Text, "elsewhere");
        EXPECT_NE(AnsiString(e.what()).find("b: 'y' was read, 'elsewhere' is stored now"),
                  AnsiString::npos)
            << e.what();
        query->RestoreUpdates();
        // After restoring, the change is rebased onto the stored row: the user's "mine" stays, and
        // the other read values become those stored now.
        data.RebaseChange(e.Change, *e.Current);
    }
    EXPECT_EQ(data.Cell(0, 1), "mine");
    EXPECT_EQ(data.Cell(0, 2), "elsewhere");
    driver->OnContaining("SELECT COUNT(*)").Returns({Col("n")}, {{"1"}}).Times(1);
    driver->Statements.clear();
    query->ApplyUpdates();
    // Only the user's cell is written, on the row as it is now.
    ASSERT_GE(driver->Statements.size(), 2u);
    EXPECT_EQ(driver->Statements[1].Sql,
              "UPDATE t\nSET\n  a = ?\nWHERE id = ?\nAND a <=> ?\nAND b <=> ?");
    // Parameters are a, id, old a, old b, so index 3 carries the rebased "elsewhere".
    EXPECT_EQ(driver->Statements[1].Params[3].Text, "elsewhere");
    query->CommitUpdates();

    // A count of 2 is refused with the row's key named in the message, and nothing is written.
    driver->OnContaining("SELECT COUNT(*)").Returns({Col("n")}, {{"2"}});
    driver->OnContaining("DELETE FROM t").Affects(2);
    query->Last();
    EditCell(*query, "b", "z");
    try {
        query->ApplyUpdates();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Update failed: 2 rows hold the values of this row (id = 2) "
                               "and nothing tells them apart; none was changed");
    }
    query->RestoreUpdates();
    // The refused edit is discarded before the row is deleted; the delete, which the driver would
    // count as 2 rows, fails as well.
    query->CancelUpdates();
    query->Delete();
    EXPECT_THROW(query->ApplyUpdates(), EDatabaseError);
}

// A change whose row is gone (its key finds nothing, read as the row is now and not as the
// transaction's snapshot holds it) fails without the row; given up, it takes its row out of the
// data set, and the other changes are written alone.
TEST_F(QueryTableWritesTest, AChangeWhoseRowIsGoneIsDroppedAndTheOthersWritten)
{
    auto query = OpenTableT({{"1", "x", "y"}, {"2", "p", "q"}, {"3", "r", "s"}});
    TDataSet& data = *query->Dataset;
    EditCell(*query, "a", "first");
    query->Next();
    EditCell(*query, "a", "second");
    query->Last();
    query->Delete();

    // The count is 0 and the key lookup finds nothing, so the row is gone: the failure has no
    // Current.
    driver->OnContaining("SELECT COUNT(*)").Returns({Col("n")}, {{"0"}}).Times(1);
    driver->OnContaining("SELECT id, a, b FROM t\nWHERE id = ?").Returns(TableT(), {}).Times(1);
    driver->Statements.clear();
    try {
        query->ApplyUpdates();
        FAIL() << "no error";
    } catch (const EChangedElsewhere& e) {
        EXPECT_EQ(e.Change, 0u);
        EXPECT_FALSE(e.Current);
        EXPECT_STREQ(e.what(), "The row (id = 1) is gone: another user deleted it, or changed "
                               "its key, since it was read.");
        query->RestoreUpdates();
        ASSERT_EQ(driver->Statements.size(), 2u);
        // The key lookup carries the lock clause, and the 3 changes stay pending until DropChange
        // removes change 0 together with its row.
        EXPECT_EQ(driver->Statements[1].Sql, "SELECT id, a, b FROM t\nWHERE id = ?\nFOR UPDATE");
        EXPECT_EQ(data.PendingChanges(), 3);
        data.DropChange(e.Change);
    }
    EXPECT_EQ(data.PendingChanges(), 2);
    // Only row 2 stays visible: row 1 went with its dropped change, and row 3 is pending deletion.
    ASSERT_EQ(data.RecordCount(), 1);
    EXPECT_EQ(data.Cell(0, 0), "2");
    EXPECT_EQ(data.Cell(0, 1), "second");

    driver->OnContaining("SELECT COUNT(*)").Returns({Col("n")}, {{"1"}});
    driver->OnContaining("UPDATE t").Affects(1);
    driver->OnContaining("DELETE FROM t").Affects(1);
    driver->OnContaining("SELECT id, a, b FROM t\nWHERE id = ?\nAND a <=> ?")
        .Returns(TableT(), {{"2", "second", "q"}});
    driver->Statements.clear();
    query->ApplyUpdates();
    query->CommitUpdates();
    EXPECT_FALSE(query->UpdatesPending());
    std::vector<AnsiString> written;
    for (const AnsiString& text : driver->Texts())
        if (text.find("UPDATE") == 0 || text.find("DELETE") == 0)
            written.push_back(text.substr(0, text.find('\n')));
    EXPECT_EQ(written, (std::vector<AnsiString>{"UPDATE t", "DELETE FROM t"}));
    // The four statements are the count, the update, the re-read and the delete, as the indexes
    // checked below show.
    ASSERT_EQ(driver->Statements.size(), 4u);
    EXPECT_EQ(driver->Statements[1].Params[1].Text, "2") << "the update reaches row 2";
    EXPECT_EQ(driver->Statements[3].Params[0].Text, "3") << "the delete reaches row 3";
    EXPECT_EQ(data.RecordCount(), 1);
}

// An updated row the server changed as it stored it is looked for by its other values only where
// its key as read holds no row any more (the server moved the key); where one still does, the
// server changed another value, a row holding the others may be another row, and the rows are
// read anew instead.
TEST_F(QueryTableWritesTest, AnUpdatedRowIsFoundByItsOtherValuesOnlyWhereTheServerMovedItsKey)
{
    auto query = OpenTableT({{"1", "x", "y"}});
    TDataSet& data = *query->Dataset;
    // The count and the update both succeed, but the re-read by new values finds nothing.
    driver->OnContaining("SELECT COUNT(*)").Returns({Col("n")}, {{"1"}});
    driver->OnContaining("UPDATE t").Affects(1);
    driver->OnContaining("SELECT id, a, b FROM t\nWHERE id = ?\nAND a <=> ?").Returns(TableT(), {});
    // Matches only a select that ends in the bare key condition; with a row still under key 1, the
    // server changed another value, so no lookup by the other values is made.
    driver->OnMatching("WHERE id = \\?$").Returns(TableT(), {{"1", "typed", "counted"}}).Times(1);
    const AnsiString byOthers = "SELECT id, a, b FROM t\nWHERE a <=> ?\nAND b <=> ?";
    EditCell(*query, "a", "typed");
    driver->Statements.clear();
    query->ApplyUpdates();
    EXPECT_TRUE(data.StoredRowsUnread());
    const std::vector<AnsiString> first = driver->Texts();
    EXPECT_EQ(std::count(first.begin(), first.end(), byOthers), 0)
        << "a twin holding the other values is not taken for the row";
    query->CommitUpdates();

    // Now the key holds no row, so the server moved the key, and the row is found by a and b; it
    // is shown with the new key 30.
    driver->OnMatching("WHERE id = \\?$").Returns(TableT(), {});
    driver->OnContaining(byOthers).Returns(TableT(), {{"30", "again", "y"}});
    EditCell(*query, "a", "again");
    driver->Statements.clear();
    query->ApplyUpdates();
    EXPECT_FALSE(data.StoredRowsUnread());
    const std::vector<AnsiString> second = driver->Texts();
    EXPECT_EQ(std::count(second.begin(), second.end(), byOthers), 1);
    query->CommitUpdates();
    EXPECT_EQ(data.Cell(0, 0), "30") << "shown as stored, its key as the server set it";
}
