// The generated UPDATE, INSERT and DELETE statements with which an editable table query
// writes its changes back, and SetUpdateSQL handing them to a query on a real table.
#include <algorithm>
#include <gtest/gtest.h>

#include "DialectTestSupport.h"
#include "MsScriptedServer.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/access/TSQLQuery.h"
#include "dialects/DialectFactory.h"
#include "dialects/TMsSQL.h"
#include "dialects/TRowLocator.h"
#include "dialects/TStandard.h"
#include "support/RegisterConnection.h"
#include "support/TScriptedConnection.h"
#include "support/TestServers.h"

namespace
{

// An open data set whose fields carry the given names; the server says whether the columns may
// hold NULL.
class FieldsOf
{
  public:
    explicit FieldsOf(const std::vector<AnsiString>& names, bool nullable = false)
        : connection_(std::make_unique<TScriptedConnection>())
    {
        auto& driver = static_cast<TScriptedConnection&>(connection_.Client());
        std::vector<TColumnInfo> columns;
        for (const AnsiString& name : names) {
            columns.push_back(TScriptedConnection::Column(name, ftString, 10));
            columns.back().Nullable = nullable;
        }
        driver.On("select").Returns(columns);
        query_ = std::make_unique<TSQLQuery>(connection_);
        query_->SetSQL("select");
        query_->Open();
    }
    TDataSet* get() { return query_.get(); }

  private:
    TCustomConnection connection_;
    std::unique_ptr<TSQLQuery> query_;
};

class DmlBuildersTest : public ::testing::Test
{
  protected:
    void SetUp() override { TDatabaseManager::ReleaseInstance(); }
    void TearDown() override
    {
        TDatabaseManager::SetDialectFactory(nullptr);
        TDatabaseManager::ReleaseInstance();
    }
};

} // namespace

TEST_F(DmlBuildersTest, StatementsLineByLine)
{
    TStandard sql(nullptr); // the shared builders; the name goes through QuoteName unchanged
    struct Case {
        const char* table;
        std::vector<AnsiString> fields;
        const char* update;
        const char* insert;
        const char* remove;
    };
    const Case cases[] = {
        {"T",
         {"A", "B"},
         "UPDATE T\nSET\n  A = :1, \n  B = :2\nWHERE A = :OLD_1\nAND B = :OLD_2",
         "INSERT INTO T\n(A, B)\nVALUES (:1, :2)",
         "DELETE FROM T\nWHERE  A = :OLD_1\nAND B = :OLD_2"},
        {"T",
         {"A"},
         "UPDATE T\nSET\n  A = :1\nWHERE A = :OLD_1",
         "INSERT INTO T\n(A)\nVALUES (:1)",
         "DELETE FROM T\nWHERE  A = :OLD_1"},
        {"T",
         {"id", "Name", "x_y"},
         "UPDATE T\nSET\n  id = :1, \n  Name = :2, \n  x_y = :3\nWHERE id = :OLD_1\nAND "
         "Name = :OLD_2\nAND x_y = :OLD_3",
         "INSERT INTO T\n(id, Name, x_y)\nVALUES (:1, :2, :3)",
         "DELETE FROM T\nWHERE  id = :OLD_1\nAND Name = :OLD_2\nAND x_y = :OLD_3"},
        // A name that is not a plain identifier stays one name.
        {"My T",
         {"A"},
         "UPDATE \"My T\"\nSET\n  A = :1\nWHERE A = :OLD_1",
         "INSERT INTO \"My T\"\n(A)\nVALUES (:1)",
         "DELETE FROM \"My T\"\nWHERE  A = :OLD_1"},
        // So does a column's: quoted once, its value carried by its position.
        {"T",
         {"in side", "a.b", "order", "q\"x"},
         "UPDATE T\nSET\n  \"in side\" = :1, \n  \"a.b\" = :2, \n  \"order\" = :3, \n  "
         "\"q\"\"x\" = :4\nWHERE \"in side\" = :OLD_1\nAND \"a.b\" = :OLD_2\nAND \"order\" = "
         ":OLD_3\nAND \"q\"\"x\" = :OLD_4",
         "INSERT INTO T\n(\"in side\", \"a.b\", \"order\", \"q\"\"x\")\nVALUES (:1, :2, :3, :4)",
         "DELETE FROM T\nWHERE  \"in side\" = :OLD_1\nAND \"a.b\" = :OLD_2\nAND \"order\" = "
         ":OLD_3\nAND \"q\"\"x\" = :OLD_4"},
    };
    for (const Case& c : cases) {
        FieldsOf data(c.fields);
        EXPECT_EQ(sql.GetUpdateSQL(c.table, data.get()), c.update);
        EXPECT_EQ(sql.GetInsertSQL(c.table, data.get()), c.insert);
        EXPECT_EQ(sql.GetDeleteSQL(c.table, data.get()), c.remove);
    }

    // A column that may hold NULL finds a NULL as read: compared NULL-safe.
    FieldsOf nullable({"A", "B"}, true);
    EXPECT_EQ(sql.GetDeleteSQL("T", nullable.get()),
              "DELETE FROM T\nWHERE  (A = :OLD_1 OR A IS NULL AND :OLD_1 IS NULL)\nAND (B = "
              ":OLD_2 OR B IS NULL AND :OLD_2 IS NULL)");

    FieldsOf one({"A"});
    const AnsiString oneField = sql.GetUpdateSQL("T", one.get());
    EXPECT_EQ(std::count(oneField.begin(), oneField.end(), '\n'), 3); // four lines
    EXPECT_EQ(oneField.find(", "), AnsiString::npos);
    EXPECT_EQ(sql.GetUpdateSQL("", one.get()), "");
    EXPECT_EQ(sql.GetInsertSQL("", one.get()), "");
    EXPECT_EQ(sql.BuildUpdateSetClause("", one.get()), "");
    EXPECT_EQ(sql.BuildUpdateSetClause("T", one.get()), "UPDATE T\nSET\n  A = :1\nWHERE");
}

// The grid's writes as the shared dialect composes them: a change finds its row by the key and
// by every value read (NULL-safe where it may be NULL; a computed column follows from the
// others); a row inserted or updated is read again by the values it holds then, an inserted
// one by the key typed.
TEST_F(DmlBuildersTest, TheGridsWritesFindTheRowByItsKeyAndEveryValueRead)
{
    TStandard sql(nullptr);
    FieldsOf data({"id", "A", "C"}, true);
    const TRowLocator locator(sql,
                              {{"id", "integer", ftUnknown, true},
                               {"A", "varchar(10)"},
                               {"C", "integer", ftUnknown, false, 0, true}},
                              {{"id"}}, true);
    const TTableWrites writes = sql.UpdateStatements("T", data.get(), locator).Writes;
    EXPECT_EQ(writes.Columns, (std::vector<AnsiString>{"id", "A", ""}));
    EXPECT_EQ(writes.ReadMatches,
              (std::vector<AnsiString>{"id = :OLD_1",
                                       "(A = :OLD_2 OR A IS NULL AND :OLD_2 IS NULL)", ""}));
    EXPECT_EQ(writes.NewMatches[0], "(id = :1 OR id IS NULL AND :1 IS NULL)");
    ASSERT_EQ(writes.Keyed.size(), 1u);
    EXPECT_EQ(writes.Keyed[0].Condition, "id = :OLD_1");
    EXPECT_EQ(writes.Keyed[0].KeyFields, (std::vector<AnsiString>{"1"}));
    EXPECT_EQ(writes.Select, "SELECT id, A, C FROM T");
    EXPECT_EQ(writes.InsertedRow, "(id = :1 OR id IS NULL AND :1 IS NULL)");
    EXPECT_TRUE(writes.Returning.empty());
    EXPECT_FALSE(writes.CountFirst) << "the server counts the rows an UPDATE finds";
}

TEST_F(DmlBuildersTest, TableNameIsQuotedTheDialectsWay)
{
    TScriptedConnection* driver = nullptr;
    TMsSQL& sql = *MsScriptedServer::AddEntry(&driver);
    FieldsOf data({"A"});
    EXPECT_EQ(sql.GetUpdateSQL("dbo.My]T", data.get()),
              "UPDATE dbo.[My]]T]\nSET\n  A = :1\nWHERE A = :OLD_1");
    EXPECT_EQ(sql.GetDeleteSQL("x; drop table y", data.get()),
              "DELETE FROM [x; drop table y]\nWHERE  A = :OLD_1");
    FieldsOf dotted({"a.b]"});
    EXPECT_EQ(sql.GetInsertSQL("T", dotted.get()), "INSERT INTO T\n([a.b]]])\nVALUES (:1)");
}

// The tables window's way: open the table's rows on an editable query, let the dialect give
// the statements, edit, insert and delete in the cache and write it back.
TEST_F(DmlBuildersTest, SetUpdateSQLWritesEditsOfARealTable)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    InstallDialectFactory();
    TCustomConnection* component = RegisterConnection(
        TClientKind::PostgreSQL, params,
        {ctype::PostgreSQL, stype::PostgreSQL, params.Server, params.User, params.Database});
    TManagedConnection* entry = TDatabaseManager::Instance()->GetCurrent();
    ASSERT_TRUE(entry->SQL);

    const AnsiString table = "Dml " + DialectTest::TestPrefix(30);
    const AnsiString quoted = "\"" + table + "\"";
    TClientConnection& client = component->Client();
    client.Execute("drop table if exists " + quoted);
    client.Execute("create table " + quoted + " (id int primary key, name varchar(20))");
    client.Execute("insert into " + quoted + " values (1, 'a'), (2, 'b')");

    std::shared_ptr<IBaseQuery> query = NewQuery(entry, true);
    query->Open("select id, name from " + quoted + " order by id");
    SetUpdateSQL(entry, table, query);
    query->Edit();
    query->FieldByName("name")->SetAsString("a2");
    query->Post();
    query->Next();
    query->Delete();
    query->InsertRecord({TValue::Of(ftInteger, "3"), TValue::Of(ftString, "c")});
    query->ApplyUpdates();
    query->CommitUpdates();

    auto check = NewQuery(entry, false);
    check->Open("select id, name from " + quoted + " order by id");
    std::vector<AnsiString> rows;
    for (check->First(); !check->Eof(); check->Next())
        rows.push_back(check->FieldByName("id")->AsString() + " " +
                       check->FieldByName("name")->AsString());
    EXPECT_EQ(rows, (std::vector<AnsiString>{"1 a2", "3 c"}));
    client.Execute("drop table " + quoted);
}
