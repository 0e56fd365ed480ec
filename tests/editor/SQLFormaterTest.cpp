#include <gtest/gtest.h>
#include <strings.h>

#include "editor/TSQLFormater.h"

namespace
{

// The formatter as the SQL editor sets it up, with AfterComma as a case asks.
AnsiString Formatted(const AnsiString& text, bool afterComma = false, bool condBrackets = true,
                     bool mySql = false)
{
    TSQLFormater formater;
    formater.SetLayoutOptions(afterComma, false, true, condBrackets);
    formater.SetMySQLSyntax(mySql);
    return formater.Format(text);
}

// The tokens that are no white space, the way the invariants compare them.
std::vector<TSQLToken> Significant(const AnsiString& text, bool mySql)
{
    std::vector<TSQLToken> tokens;
    for (const TSQLToken& token : TSQLFormater::TokensWithoutNotes(text, mySql))
        if (token.Kind != TSQLToken::Blank)
            tokens.push_back(token);
    return tokens;
}

// Same tokens in the same order; only words may change, and only in case.
::testing::AssertionResult SameTokens(const AnsiString& in, const AnsiString& out, bool mySql)
{
    const std::vector<TSQLToken> a = Significant(in, mySql);
    const std::vector<TSQLToken> b = Significant(out, mySql);
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " tokens became " << b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool same =
            a[i].Kind == b[i].Kind &&
            (a[i].Kind == TSQLToken::Word
                 ? a[i].Text.size() == b[i].Text.size() &&
                       strncasecmp(a[i].Text.data(), b[i].Text.data(), a[i].Text.size()) == 0
                 : a[i].Text == b[i].Text);
        if (!same)
            return ::testing::AssertionFailure()
                   << "token " << i << " '" << a[i].Text << "' became '" << b[i].Text << "'";
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(SQLFormaterTest, LaysOutClausesKeywordsAndBrackets)
{
    struct Case {
        const char* in;
        const char* out;
        bool afterComma = false;
        bool condBrackets = true;
    };
    const Case cases[] = {
        {"", ""},
        {"select a from t", "SELECT\n    a\nFROM t"},
        {"select a, b from t where x in (select y from u) and z = 1",
         "SELECT\n    a,\n    b\nFROM t\nWHERE x in\n    (\n    SELECT\n        y\n    FROM u\n    "
         ")\n"
         "    AND z = 1",
         true},
        {"select distinct a from t", "SELECT DISTINCT\n    a\nFROM t"},
        {"select a from t union all select b from u",
         "SELECT\n    a\nFROM t\nUNION ALL\nSELECT\n    b\nFROM u"},
        {"select a from t where x between 1 and 2",
         "SELECT\n    a\nFROM t\nWHERE x BETWEEN 1 AND 2"},
        {"select a from t where a = 1 and b = 2 or c = 3",
         "SELECT\n    a\nFROM t\nWHERE a = 1\n    AND b = 2 OR c = 3"},
        {"and x", "AND x"},
        {"select a from t1 left outer join t2 on t1.a = t2.a",
         "SELECT\n    a\nFROM t1\nLEFT OUTER JOIN\n    t2 ON t1.a = t2.a"},
        {"CREATE TABLE t (a INT, b INT)",
         "CREATE TABLE t\n    (\n        a INT,\n        b INT\n    )", true},
        {"INSERT INTO t VALUES (1,2)", "INSERT INTO t VALUES\n    (\n        1,2\n    )", true},
        {"select a from t WHERE (a = 1)", "SELECT\n    a\nFROM t\nWHERE (a = 1)", false, false},
        {"select a from t WHERE (a = 1)",
         "SELECT\n    a\nFROM t\nWHERE\n    (\n        a = 1\n    )"},
        {"select  a   from t", "SELECT\n    a\nFROM t"},
        {"select case when a then b else c end from t",
         "SELECT\n    CASE\n        WHEN a\n        THEN b\n        ELSE c\n    END\nFROM t"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Formatted(c.in, c.afterComma, c.condBrackets), c.out) << c.in;
}

TEST(SQLFormaterTest, CommentsAndLiteralsPassThroughUnchanged)
{
    struct Case {
        const char* in;
        const char* out;
        bool mySql = false;
    };
    const Case cases[] = {
        {"select 'from  where\nselect' from t", "SELECT\n    'from  where\nselect'\nFROM t"},
        {"select 'it''s  from' from t", "SELECT\n    'it''s  from'\nFROM t"},
        {"select \"from  x\" from t", "SELECT\n    \"from  x\"\nFROM t"},
        {"select a -- from  here\nfrom t", "SELECT\n    a -- from  here\nFROM t"},
        {"select a\n-- own line\nfrom t", "SELECT\n    a\n    -- own line\nFROM t"},
        {"select a /* one\n   two  */ from t", "SELECT\n    a /* one\n   two  */\nFROM t"},
        {"select a # from  x\nfrom t", "SELECT\n    a # from  x\nFROM t", true},
        {"select 'a\\' from' from t", "SELECT\n    'a\\' from'\nFROM t", true},
        {"select $$ select  from $$ from t", "SELECT\n    $$ select  from $$\nFROM t"},
        {"select E'x\\' from' from t", "SELECT\n    E'x\\' from'\nFROM t"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Formatted(c.in, false, true, c.mySql), c.out) << c.in;
        EXPECT_TRUE(SameTokens(c.in, c.out, c.mySql)) << c.in;
    }
}

TEST(SQLFormaterTest, UnbalancedTextGetsNotesAndNeverFails)
{
    const AnsiString closing = TSQLFormater::ClosingBracketNote;
    const AnsiString opening = TSQLFormater::OpeningBracketNote;
    EXPECT_EQ(Formatted("select (a"), "SELECT\n    (a" + closing);
    EXPECT_EQ(Formatted("a)"), "a)" + opening);
    EXPECT_EQ(Formatted("(a; b"), "(a;" + closing + "\n    b");
    for (const char* broken : {"select 'abc", "select \"abc", "select /* abc", "select $$ abc",
                               "select [abc", "select a --", "/", "-", "*/", "'"}) {
        const AnsiString once = Formatted(broken);
        EXPECT_EQ(Formatted(once), once) << broken;
        EXPECT_TRUE(SameTokens(broken, once, false)) << broken;
    }
}

// Past the last level record the brackets still pair up: no false notes, no crash.
TEST(SQLFormaterTest, DeepNestingPastTheLevelRecords)
{
    const AnsiString deep = "select " + AnsiString(500, '(') + "a" + AnsiString(500, ')');
    const AnsiString once = Formatted(deep);
    EXPECT_EQ(once.find("-- CLOSING"), AnsiString::npos);
    EXPECT_EQ(once.find("-- Last bracket"), AnsiString::npos);
    EXPECT_EQ(Formatted(once), once);
    const AnsiString open = AnsiString(300, '(') + "select 1";
    EXPECT_NE(Formatted(open).find("-- CLOSING"), AnsiString::npos);
}

TEST(SQLFormaterTest, IndentOptionsAndKeywordCase)
{
    TSQLFormater tabs;
    tabs.SetIndent(8, true);
    EXPECT_EQ(tabs.IndentSpaces, 1);
    EXPECT_EQ(tabs.Format("select a from t"), "SELECT\n\ta\nFROM t");
    TSQLFormater two;
    two.SetIndent(2, false);
    two.SetUpperKeywords(false);
    EXPECT_EQ(two.Format("select a from t"), "select\n  a\nfrom t");
    TSQLFormater before;
    before.SetLayoutOptions(false, true, true, true);
    EXPECT_EQ(before.Format("select a, b from t"), "SELECT\n    a\n    , b\nFROM t");
    TSQLFormater noSub;
    noSub.SetLayoutOptions(false, false, false, true);
    EXPECT_EQ(noSub.Format("select a from t where x in (select y from u)"),
              "SELECT\n    a\nFROM t\nWHERE x in\n    (SELECT\n        y\n    FROM u\n    )");
}

// Statements of every server kind: the tokens survive and a second run changes nothing.
TEST(SQLFormaterTest, EveryServerKindKeepsTokensAndIsIdempotent)
{
    struct Case {
        const char* server;
        const char* sql;
        bool mySql = false;
    };
    const Case cases[] = {
        {"PostgreSQL",
         "CREATE OR REPLACE FUNCTION f(a int) RETURNS int AS $body$\nBEGIN\n  RETURN a + 1; -- x\n"
         "END;\n$body$ LANGUAGE plpgsql;"},
        {"PostgreSQL",
         "select a::text, b from t where c = any(array[1,2]) and d ~ 'x' order by 1,2"},
        {"PostgreSQL",
         "with r as (select 1 as n union all select n+1 from r where n < 5) select * from r"},
        {"PostgreSQL", "insert into t (a, \"B c\") values (1, 'it''s') returning a"},
        {"MySQL",
         "CREATE TABLE `t x` (id INT NOT NULL AUTO_INCREMENT, name VARCHAR(20) DEFAULT 'a\\'b', "
         "PRIMARY KEY (id)) ENGINE=InnoDB # done",
         true},
        {"MySQL", "update t set a = 'x#y', b = \"q\" where id in (1,2,3) # tail\nlimit 5", true},
        {"MySQL", "create procedure p() begin declare x int default 0; select x into @v; end",
         true},
        {"Firebird",
         "SET TERM ^ ;\nCREATE TRIGGER trg FOR t BEFORE INSERT AS\nBEGIN\n  IF (NEW.id IS NULL) "
         "THEN NEW.id = GEN_ID(g, 1);\nEND^\nSET TERM ; ^"},
        {"Firebird",
         "EXECUTE BLOCK RETURNS (n INT) AS BEGIN FOR SELECT id FROM t INTO :n DO SUSPEND; END"},
        {"Oracle",
         "create or replace package body p is procedure x is begin update t set a = 1 where "
         "b = :b; exception when others then null; end; end p;"},
        {"Oracle",
         "select /*+ index(t) */ a, decode(b, 1, 'x', 'y') from t, u where t.id = u.id(+) "
         "connect by prior a = b"},
        {"SQL Server",
         "select top 10 [my col], b from [dbo].[t x] t inner join u on t.a = u.a full outer join "
         "v on v.a = u.a where exists (select 1 from w having count(*) > 1)"},
        {"SQL Server", "declare @x int; set @x = 1; if @x > 0 begin print 'yes' end"},
        {"DB2", "select a from t fetch first 5 rows only with ur"},
        {"SQL Anywhere", "create index ix on t (a asc, b desc)"},
        {"ODBC", "delete from t where a = 1 /* c */ and (b = 2 or c = 3)\n\n-- end"},
    };
    for (const Case& c : cases) {
        for (const bool afterComma : {false, true}) {
            TSQLFormater formater;
            formater.SetLayoutOptions(afterComma, !afterComma, true, true);
            formater.SetMySQLSyntax(c.mySql);
            const AnsiString once = formater.Format(c.sql);
            TSQLFormater again;
            again.SetLayoutOptions(afterComma, !afterComma, true, true);
            again.SetMySQLSyntax(c.mySql);
            EXPECT_EQ(again.Format(once), once) << c.server << ": " << c.sql;
            EXPECT_TRUE(SameTokens(c.sql, once, c.mySql)) << c.server << ": " << c.sql;
        }
    }
}
