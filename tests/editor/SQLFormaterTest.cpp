#include <gtest/gtest.h>
#include <strings.h>

#include "childwin/TStatementText.h"
#include "core/text/TSQLTokenizer.h"
#include "core/text/TStrings.h"
#include "core/text/TextRoutines.h"
#include "editor/TFormatTokens.h"
#include "editor/TSQLFormater.h"

namespace
{

// As a session with the other string setting reads text: PostgreSQL with
// standard_conforming_strings off, MySQL with NO_BACKSLASH_ESCAPES.
constexpr TSQLSyntax PgEscaping = TSQLSyntax(TSQLSyntax::PostgreSQL).WithBackslashEscapes(true);
constexpr TSQLSyntax MyNoBackslash = TSQLSyntax(TSQLSyntax::MySQL).WithBackslashEscapes(false);

// The formatter as the SQL editor sets it up, with AfterComma as a case asks.
AnsiString Formatted(const AnsiString& text, bool afterComma = false, bool condBrackets = true,
                     TSQLSyntax syntax = TSQLSyntax::Generic)
{
    TSQLFormater formater;
    formater.SetLayoutOptions(afterComma, false, true, condBrackets);
    formater.SetSyntax(syntax);
    return formater.Format(text);
}

// The tokens that are no white space, without the formatter's notes, the way the invariants
// compare them.
std::vector<TFormatToken> Significant(const AnsiString& text, TSQLSyntax syntax)
{
    std::vector<TFormatToken> tokens;
    TFormatTokens reader(text, syntax);
    for (const TFormatToken* token; (token = reader.Peek(0)); reader.Pop())
        if (token->Kind != TFormatToken::Blank)
            tokens.push_back(*token);
    return tokens;
}

// Same tokens in the same order; only words may change, and only in case.
::testing::AssertionResult SameTokens(const AnsiString& in, const AnsiString& out,
                                      TSQLSyntax syntax)
{
    const std::vector<TFormatToken> a = Significant(in, syntax);
    const std::vector<TFormatToken> b = Significant(out, syntax);
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " tokens became " << b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool same =
            a[i].Kind == b[i].Kind &&
            (a[i].Kind == TFormatToken::Word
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
        TSQLSyntax syntax = TSQLSyntax::Generic;
    };
    const Case cases[] = {
        {"select 'from  where\nselect' from t", "SELECT\n    'from  where\nselect'\nFROM t"},
        {"select 'it''s  from' from t", "SELECT\n    'it''s  from'\nFROM t"},
        {"select \"from  x\" from t", "SELECT\n    \"from  x\"\nFROM t"},
        {"select a -- from  here\nfrom t", "SELECT\n    a -- from  here\nFROM t"},
        {"select a\n-- own line\nfrom t", "SELECT\n    a\n    -- own line\nFROM t"},
        {"select a /* one\n   two  */ from t", "SELECT\n    a /* one\n   two  */\nFROM t"},
        {"select a # from  x\nfrom t", "SELECT\n    a # from  x\nFROM t", TSQLSyntax::MySQL},
        {"select 'a\\' from' from t", "SELECT\n    'a\\' from'\nFROM t", TSQLSyntax::MySQL},
        {"select $$ select  from $$ from t", "SELECT\n    $$ select  from $$\nFROM t",
         TSQLSyntax::PostgreSQL},
        {"select E'x\\' from' from t", "SELECT\n    E'x\\' from'\nFROM t", TSQLSyntax::PostgreSQL},
        // Where the session's string setting ends a literal.
        {"select 'a\\' from' from t", "SELECT\n    'a\\' from'\nFROM t", PgEscaping},
        {"select 'a\\', '  from  ' from t", "SELECT\n    'a\\', '  from  '\nFROM t", MyNoBackslash},
        {"select 'a\\' -- x'\n, b from t", "SELECT\n    'a\\' -- x'\n    , b\nFROM t",
         MyNoBackslash},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Formatted(c.in, false, true, c.syntax), c.out) << c.in;
        EXPECT_TRUE(SameTokens(c.in, c.out, c.syntax)) << c.in;
    }
}

// PostgreSQL joins string literals parted by white space only across a line break and refuses
// them on one line: such a line break stays, whatever the literals' prefixes (E'', U&'', B'',
// X'', N''), and literals on one line stay there.
TEST(SQLFormaterTest, StringLiteralsKeepTheLineBreakBetweenThem)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"SELECT 'a'\n'b' AS x", "SELECT\n    'a'\n    'b' AS x"},
        {"select E'a\\t'  \r\n\t'b', U&'c'\n\n'd' from t",
         "SELECT\n    E'a\\t'\n    'b',\n    U&'c'\n\n    'd'\nFROM t"},
        {"select B'01'\n'1', X'1F'\r'A', N'x'\n  'y'\n'z' as n",
         "SELECT\n    B'01'\n    '1',\n    X'1F'\n    'A',\n    N'x'\n    'y'\n    'z' AS n"},
        {"select 1 from t where a = 'x'\n-- why\n'y' and b = 'c' 'd'",
         "SELECT\n    1\nFROM t\nWHERE a = 'x'\n    -- why\n    'y'\n    AND b = 'c' 'd'"},
    };
    for (const Case& c : cases) {
        const AnsiString once = Formatted(c.in, true, true, TSQLSyntax::PostgreSQL);
        EXPECT_EQ(once, c.out) << c.in;
        EXPECT_EQ(Formatted(once, true, true, TSQLSyntax::PostgreSQL), once) << c.in;
    }
}

TEST(SQLFormaterTest, UnbalancedTextGetsNotesAndNeverFails)
{
    const AnsiString closing = TSQLFormater::ClosingBracketNote;
    const AnsiString opening = TSQLFormater::OpeningBracketNote;
    EXPECT_EQ(Formatted("select (a"), "SELECT\n    (a" + closing);
    EXPECT_EQ(Formatted("a)"), "a)" + opening);
    // The note waits for the line's end: a ";" ends a line only where it did.
    EXPECT_EQ(Formatted("(a; b"), "(a; b" + closing);
    EXPECT_EQ(Formatted("(a;\nb"), "(a;" + closing.substr(0, closing.size() - 1) + "\n    b");
    // One note for a run of ")" that pair with nothing, however long; a run parted by a word
    // or a literal is two runs.
    const AnsiString run(1 << 20, ')');
    EXPECT_EQ(Formatted(run).size(), run.size() + opening.size());
    EXPECT_EQ(Formatted("a) )\n) b))"),
              "a) ) ) b))" + opening.substr(0, opening.size() - 1) + opening);
    EXPECT_EQ(Formatted("select ')' ))), 'x')"),
              "SELECT\n    ')' ))), 'x')" + opening.substr(0, opening.size() - 1) + opening);
    for (const char* broken : {"select 'abc", "select \"abc", "select /* abc", "select $$ abc",
                               "select [abc", "select a --", "/", "-", "*/", "'"}) {
        const AnsiString once = Formatted(broken);
        EXPECT_EQ(Formatted(once), once) << broken;
        EXPECT_TRUE(SameTokens(broken, once, TSQLSyntax::Generic)) << broken;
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
        TSQLSyntax syntax;
        const char* sql;
    };
    const Case cases[] = {
        {TSQLSyntax::PostgreSQL,
         "CREATE OR REPLACE FUNCTION f(a int) RETURNS int AS $body$\nBEGIN\n  RETURN a + 1; -- x\n"
         "END;\n$body$ LANGUAGE plpgsql;"},
        {TSQLSyntax::PostgreSQL,
         "select a::text, b from t where c = any(array[1,2]) and d ~ 'x' order by 1,2"},
        {TSQLSyntax::PostgreSQL,
         "with r as (select 1 as n union all select n+1 from r where n < 5) select * from r"},
        {TSQLSyntax::PostgreSQL, "insert into t (a, \"B c\") values (1, 'it''s') returning a"},
        {TSQLSyntax::MySQL,
         "CREATE TABLE `t x` (id INT NOT NULL AUTO_INCREMENT, name VARCHAR(20) DEFAULT 'a\\'b', "
         "PRIMARY KEY (id)) ENGINE=InnoDB # done"},
        {TSQLSyntax::MySQL,
         "update t set a = 'x#y', b = \"q\" where id in (1,2,3) # tail\nlimit 5"},
        {TSQLSyntax::MySQL,
         "create procedure p() begin declare x int default 0; select x into @v; end"},
        {TSQLSyntax::Firebird,
         "SET TERM ^ ;\nCREATE TRIGGER trg FOR t BEFORE INSERT AS\nBEGIN\n  IF (NEW.id IS NULL) "
         "THEN NEW.id = GEN_ID(g, 1);\nEND^\nSET TERM ; ^"},
        {TSQLSyntax::Firebird,
         "EXECUTE BLOCK RETURNS (n INT) AS BEGIN FOR SELECT id FROM t INTO :n DO SUSPEND; END"},
        {TSQLSyntax::Oracle,
         "create or replace package body p is procedure x is begin update t set a = 1 where "
         "b = :b; exception when others then null; end; end p;"},
        {TSQLSyntax::Oracle,
         "select /*+ index(t) */ a, decode(b, 1, 'x', 'y') from t, u where t.id = u.id(+) "
         "connect by prior a = b"},
        {TSQLSyntax::MSSQL,
         "select top 10 [my col], b from [dbo].[t x] t inner join u on t.a = u.a full outer join "
         "v on v.a = u.a where exists (select 1 from w having count(*) > 1)"},
        {TSQLSyntax::MSSQL, "declare @x int; set @x = 1; if @x > 0 begin print 'yes' end"},
        {TSQLSyntax::DB2, "select a from t fetch first 5 rows only with ur"},
        {TSQLSyntax::Sybase, "create index ix on t (a asc, b desc)"},
        {TSQLSyntax::Generic, "delete from t where a = 1 /* c */ and (b = 2 or c = 3)\n\n-- end"},
        {PgEscaping, "update t set v = 'a\\'b' -- why'\n, w = 'it\\'s  two', x = E'\\'', "
                     "y = $$\\$$ where id = 1"},
        {MyNoBackslash, "update t set v = 'C:\\' -- why'\n, w = '  two  ', x = \"y\\\" "
                        "where id = 1"},
    };
    for (const Case& c : cases) {
        for (const bool afterComma : {false, true}) {
            TSQLFormater formater;
            formater.SetLayoutOptions(afterComma, !afterComma, true, true);
            formater.SetSyntax(c.syntax);
            const AnsiString once = formater.Format(c.sql);
            TSQLFormater again;
            again.SetLayoutOptions(afterComma, !afterComma, true, true);
            again.SetSyntax(c.syntax);
            EXPECT_EQ(again.Format(once), once) << int(c.syntax.Family()) << ": " << c.sql;
            EXPECT_TRUE(SameTokens(c.sql, once, c.syntax))
                << int(c.syntax.Family()) << ": " << c.sql;
        }
    }
}

// Words of the keyword table keep their case, and lay nothing out, where they stand as
// names: MariaDB on a case-sensitive file system would not find SORT for sort.
TEST(SQLFormaterTest, KeywordsOnlyWhereTheyStandAsKeywords)
{
    struct Case {
        const char* in;
        const char* out;
        TSQLSyntax syntax = TSQLSyntax::Generic;
    };
    const Case cases[] = {
        {"select a from sort;", "SELECT\n    a\nFROM sort;"},
        {"select a from t sort by a", "SELECT\n    a\nFROM t\nSORT BY a"},
        {"select after, before from t", "SELECT\n    after, before\nFROM t"},
        {"select t.from, x.order, \"from\" from t",
         "SELECT\n    t.from, x.order, \"from\"\nFROM t"},
        {"select left(name, 2), right(name, 1) from t",
         "SELECT\n    left(name, 2), right(name, 1)\nFROM t"},
        {"select * from a left join b on a.x = b.x full outer join c on c.x = b.x",
         "SELECT\n    *\nFROM a\nLEFT JOIN\n    b ON a.x = b.x\nFULL OUTER JOIN\n    c ON c.x = "
         "b.x"},
        {"select full, inner, outer from full", "SELECT\n    full, inner, outer\nFROM full"},
        {"select end from `end` where end = 1", "SELECT\n    end\nFROM `end`\nWHERE end = 1",
         TSQLSyntax::MySQL},
        {"select case when a then b end from t",
         "SELECT\n    CASE\n        WHEN a\n        THEN b\n    END\nFROM t"},
        {"select * from update", "SELECT\n    *\nFROM update"},
        {"update set set a = 1", "UPDATE set SET a = 1"},
        {"delete from values where by = 1", "DELETE\nFROM values\nWHERE by = 1"},
        {"select a, b from t group by a order by b",
         "SELECT\n    a, b\nFROM t\nGROUP BY a\nORDER BY b"},
        {"create trigger trg after insert on t", "CREATE trigger trg\nAFTER INSERT ON t"},
        {"alter table t add c int after b", "alter table t add c int after b", TSQLSyntax::MySQL},
        {"select declare from t", "SELECT\n    declare\nFROM t"},
        {"declare x int; set x = 1;", "DECLARE x int; SET x = 1;"},
    };
    for (const Case& c : cases) {
        const AnsiString once = Formatted(c.in, false, true, c.syntax);
        EXPECT_EQ(once, c.out) << c.in;
        EXPECT_EQ(Formatted(once, false, true, c.syntax), once) << c.in;
    }
}

// A control byte that the servers refuse is no white space: it stays where it stood, and a NUL
// does not leave its statement. MySQL's "--" before DEL starts a comment there as a blank
// would. A MySQL alias that is a keyword elsewhere is a name: its case stays, as MariaDB tells
// aliases by case.
TEST(SQLFormaterTest, ControlBytesCommentsAndAliasesStayAsTheServerReadsThem)
{
    for (const char byte : {'\0', '\x01', '\x08', '\x0e', '\x1f', '\x7f'})
        for (const TSQLSyntax syntax :
             {TSQLSyntax::Generic, TSQLSyntax::MySQL, TSQLSyntax::PostgreSQL, TSQLSyntax::MSSQL}) {
            const AnsiString text = "select 1" + AnsiString(1, byte) + " from t where a = 1";
            const AnsiString once = Formatted(text, false, true, syntax);
            EXPECT_NE(once.find("1" + AnsiString(1, byte)), AnsiString::npos)
                << int(byte) << " under " << int(syntax.Family()) << ": " << once;
        }
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"SELECT 1--\x7f\n, 2", "SELECT\n    1--\x7f\n    , 2"},
        {"SELECT end.v FROM t end WHERE end.id = 2",
         "SELECT\n    end.v\nFROM t end\nWHERE end.id = 2"},
        {"select * from (select 1 a) full join u on 1 = 1",
         "SELECT\n    *\nFROM\n    (\n    SELECT\n        1 a\n    )\n    full\nJOIN\n    u ON 1 = "
         "1"},
        {"select case when a then b else c end end from t end",
         "SELECT\n    CASE\n        WHEN a\n        THEN b\n        ELSE c\n    END\n    end\nFROM "
         "t "
         "end"},
        {"select a from t left join u on 1 = 1",
         "SELECT\n    a\nFROM t\nLEFT JOIN\n    u ON 1 = 1"},
    };
    for (const Case& c : cases) {
        const AnsiString once = Formatted(c.in, false, true, TSQLSyntax::MySQL);
        EXPECT_EQ(once, c.out) << c.in;
        EXPECT_EQ(Formatted(once, false, true, TSQLSyntax::MySQL), once) << c.in;
    }
}

// A name followed by its bracket is a call: MySQL takes INSERT( as its string function, and a
// function name parted from its bracket by white space as a name alone. No line break comes
// between them; a statement word followed by a bracket is a function, laid out as none.
TEST(SQLFormaterTest, AFunctionKeepsItsBracket)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"update t set b = insert(b, 1, 1, 'x') where a = 1",
         "UPDATE t SET b = insert(b, 1, 1, 'x')\nWHERE a = 1"},
        {"insert into t values (insert('a',1,1,'b'))",
         "INSERT INTO t VALUES\n    (\n        insert('a',1,1,'b')\n    )"},
        {"create function f() returns text return substring('abc', 1, 1)",
         "CREATE function f(\n    )\n    returns text return substring(\n        'abc', 1, 1\n"
         "    )"},
        {"declare x int default substring('a',1,1);",
         "DECLARE x int default substring(\n        'a',1,1\n    );"},
        {"create table t (a int)", "CREATE table t\n    (\n        a int\n    )"},
    };
    for (const Case& c : cases) {
        const AnsiString once = Formatted(c.in, false, true, TSQLSyntax::MySQL);
        EXPECT_EQ(once, c.out) << c.in;
        EXPECT_EQ(Formatted(once, false, true, TSQLSyntax::MySQL), once) << c.in;
    }
}

namespace
{

// The statements a run sends from the text, and the blocks of lines the editor runs around
// the caret, each as its tokens in upper case; comments (the notes among them) left out.
std::vector<AnsiString> Pieces(const AnsiString& text, TSQLSyntax syntax)
{
    const auto words = [&](const AnsiString& piece) {
        std::vector<AnsiString> shown;
        for (const TSQLToken& token : TSQLTokenizer::Significant(piece, syntax))
            shown.push_back(UpperCase(AnsiString(token.Text)));
        return shown;
    };
    const auto joined = [](const std::vector<AnsiString>& shown) {
        AnsiString line;
        for (const AnsiString& word : shown)
            line += word + " ";
        return line;
    };
    std::vector<AnsiString> pieces;
    for (const AnsiString& statement : TStatementText::SplitStatements(text, syntax))
        pieces.push_back("statement: " + joined(words(statement)));
    // Blocks hold the tokens of the whole text that start on their lines.
    TStrings lines;
    lines.SetText(text);
    const auto lineAt = [&](int line) { return lines[line - 1]; };
    std::vector<int> blockOfLine(std::size_t(lines.Count()) + 2, 0);
    int blocks = 0;
    for (int line = 1; line <= lines.Count(); ++line) {
        const TStatementText::TBlock block =
            TStatementText::BlockAround(line, lines.Count(), lineAt);
        if (block.Start == line)
            ++blocks;
        blockOfLine[std::size_t(line)] = block.Empty() ? 0 : blocks;
    }
    std::vector<std::vector<AnsiString>> blockWords(std::size_t(blocks) + 1);
    int line = 1;
    std::size_t counted = 0;
    for (const TSQLToken& token : TSQLTokenizer::Significant(text, syntax)) {
        const std::size_t at = token.Offset(text);
        line += int(std::count(text.begin() + std::ptrdiff_t(counted),
                               text.begin() + std::ptrdiff_t(at), '\n'));
        counted = at;
        blockWords[std::size_t(blockOfLine[std::size_t(line)])].push_back(
            UpperCase(AnsiString(token.Text)));
    }
    for (std::size_t block = 1; block < blockWords.size(); ++block)
        if (!blockWords[block].empty())
            pieces.push_back("block: " + joined(blockWords[block]));
    return pieces;
}

} // namespace

// A run sends the same statements before and after formatting, and each block of lines
// holds the same statements.
TEST(SQLFormaterTest, FormattingNeverChangesWhichStatementsRun)
{
    struct Case {
        TSQLSyntax syntax;
        const char* text;
    };
    const Case cases[] = {
        {TSQLSyntax::MySQL, "SET @a=1; set @b=2;"},
        {TSQLSyntax::MySQL, "select 'a\\';' from t;\nselect 2 # c;\nselect 3;"},
        {TSQLSyntax::Generic, "select 1; select 2;\nselect 3;\n\ninsert into t values (1)"},
        {TSQLSyntax::Generic, "insert into t values (1);\n\n\ninsert into t values (2)"},
        {TSQLSyntax::Generic, "select 'a;\nb' from t;\nselect 2 from u"},
        {TSQLSyntax::Generic, "select 1; -- one;\nselect 2;\nselect 3"},
        {TSQLSyntax::Generic, "select 1 ;  \nselect 2;\t\nselect 3"},
        {TSQLSyntax::Generic, "select 1;/* c;\n */select 2;\nselect 3"},
        {TSQLSyntax::Generic, "select (a; select b;\nselect c)) from t;\nselect d"},
        {TSQLSyntax::Generic, "select a); select b;\nselect (c;\n\nselect d"},
        {TSQLSyntax::MySQL, "select 1;\nselect (2;"},
        {TSQLSyntax::PostgreSQL, "select (1;\n"},
        {TSQLSyntax::PostgreSQL,
         "create function f() returns int as $$ begin return 1; end; $$ language plpgsql;\n"
         "select f(); select E'x\\';\n';"},
        {TSQLSyntax::Firebird,
         "create or alter procedure p returns (n int) as\nbegin\n  n = 1;\n  suspend;\nend;\n"
         "select n from p;"},
        {TSQLSyntax::Oracle, "begin null; end;\nselect q'[;\n]' from dual; select 1 from dual;"},
    };
    for (const Case& c : cases) {
        for (const bool afterComma : {false, true}) {
            const AnsiString once = Formatted(c.text, afterComma, true, c.syntax);
            EXPECT_EQ(Pieces(once, c.syntax), Pieces(c.text, c.syntax)) << c.text << "\n" << once;
            EXPECT_EQ(TStatementText::HasSeparator(once, c.syntax),
                      TStatementText::HasSeparator(c.text, c.syntax))
                << c.text;
        }
    }
}

// Notes about unpaired brackets never land inside a literal, and a second formatting gives
// the first one back, whatever backslashes the literals hold under any syntax.
TEST(SQLFormaterTest, NotesStayOutsideLiteralsAndASecondRunChangesNothing)
{
    const char* texts[] = {
        "select 'a\\', (b from t",
        "select 'a\\', b) from t where c = 'd\\'",
        "select \"x\\\" (\", 'y\\'')' from t)",
        "select E'\\'' ( from t; select ')' from u",
        "select `a\\` ( # )\nfrom t",
        "select ((a; select 'b\\';\nselect c))",
        "select $$ ( $$, '\\' ) from t",
        "select [a\\] (, q'[ ( ]' from t)",
    };
    const TSQLSyntax syntaxes[] = {TSQLSyntax::Generic, TSQLSyntax::MySQL,  TSQLSyntax::PostgreSQL,
                                   TSQLSyntax::MSSQL,   TSQLSyntax::Oracle, TSQLSyntax::Firebird};
    for (const char* text : texts) {
        for (const TSQLSyntax syntax : syntaxes) {
            SCOPED_TRACE(std::string(text) + " under " + std::to_string(int(syntax.Family())));
            const AnsiString once = Formatted(text, true, true, syntax);
            EXPECT_EQ(Formatted(once, true, true, syntax), once);
            EXPECT_TRUE(SameTokens(text, once, syntax));
            std::size_t notes = 0;
            for (std::size_t at = once.find("-- "); at != AnsiString::npos;
                 at = once.find("-- ", at + 1))
                notes +=
                    once.compare(at, 9, "-- CLOSIN") == 0 || once.compare(at, 9, "-- Last b") == 0;
            std::size_t commentNotes = 0;
            for (const TSQLToken& token : TSQLTokenizer::Tokens(once, syntax))
                commentNotes += token.Kind == TSQLToken::LineComment &&
                                (token.Text == "-- CLOSING bracket missing" ||
                                 token.Text == "-- Last bracket has no matching OPENING bracket");
            EXPECT_EQ(commentNotes, notes) << once;
        }
    }
}

// Deep nesting after WHERE: each bracket a line of its own, the indentation capped, so the
// output grows with the input instead of with its square.
TEST(SQLFormaterTest, OutputGrowsLinearlyWithNesting)
{
    const auto nested = [](std::size_t depth) {
        return "select a from t where " + AnsiString(depth, '(') + "a = 1" + AnsiString(depth, ')');
    };
    const AnsiString small = Formatted(nested(2000));
    const AnsiString large = Formatted(nested(4000));
    EXPECT_LT(double(large.size()) / double(small.size()), 2.1);
    EXPECT_EQ(large.find("-- "), AnsiString::npos);
    EXPECT_EQ(Formatted(small), small);
    std::size_t widest = 0;
    std::size_t lineStart = 0;
    for (std::size_t at = large.find('\n'); at != AnsiString::npos;
         at = large.find('\n', lineStart)) {
        widest = std::max(widest, at - lineStart);
        lineStart = at + 1;
    }
    EXPECT_LE(widest, std::size_t(TSQLFormater::MaxDepth * 4 + 8));
}

namespace
{

// A text as a server reads it: its tokens (words in upper case, comments and white space left
// out) and the statements a run sends, each as its tokens.
struct TServerReading {
    std::vector<AnsiString> Tokens;
    std::vector<std::vector<AnsiString>> Statements;
    bool operator==(const TServerReading&) const = default;
};

std::vector<AnsiString> ServerTokens(const AnsiString& text, TSQLSyntax syntax)
{
    std::vector<AnsiString> tokens;
    for (const TSQLToken& token : TSQLTokenizer::Significant(text, syntax)) {
        const bool word = token.Kind == TSQLToken::Word || token.Kind == TSQLToken::Parameter;
        tokens.push_back(std::to_string(int(token.Kind)) + ":" +
                         (word ? UpperCase(AnsiString(token.Text)) : AnsiString(token.Text)));
    }
    return tokens;
}

TServerReading ReadingOf(const AnsiString& text, TSQLSyntax syntax)
{
    TServerReading reading{ServerTokens(text, syntax), {}};
    for (const AnsiString& statement : TStatementText::SplitStatements(text, syntax))
        reading.Statements.push_back(ServerTokens(statement, syntax));
    return reading;
}

// The line breaks of the text other than lineEnd.
std::size_t ForeignLineBreaks(const AnsiString& text, const AnsiString& lineEnd)
{
    std::size_t foreign = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = text.compare(at, 2, "\r\n") == 0       ? 2
                                   : text[at] == '\r' || text[at] == '\n' ? 1
                                                                          : 0;
        if (length > 0 && text.compare(at, length, lineEnd) != 0)
            ++foreign;
        at += std::max<std::size_t>(length, 1);
    }
    return foreign;
}

AnsiString WithLineEnd(const AnsiString& text, const AnsiString& lineEnd)
{
    AnsiString written;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\r' && text[at] != '\n') {
            written += text[at];
            continue;
        }
        if (text.compare(at, 2, "\r\n") == 0)
            ++at;
        written += lineEnd;
    }
    return written;
}

} // namespace

// Under every server's rules the formatted text reads as the same tokens and the same
// statements: "--" glued to what follows (MySQL's two minus signs), a [ whose ] stands on
// another line (a sign to the generic rules, never joined into a name), a comment or a
// statement's end before a word the layout would join to the line (ALL, AS, DISTINCT) and lone
// CRs; as written, and with every line end written as the tab's, which the output keeps alone.
TEST(SQLFormaterTest, OutputReadsAsTheSameTokensAndStatementsUnderEveryServer)
{
    const char* texts[] = {
        "DELETE FROM t --WHERE id = 1;\nselect 2 from dual;",
        "UPDATE t SET v = 0 --WHERE id = 2;",
        "SELECT 3--(SELECT 1) AS x;",
        "select a---b, c--\n, d from t where e = f--g\nand h = 1",
        "select (1 --(\n) from t where a = b--'x\n",
        "select [my\nname] from [t\n] where [a\nb] = 1 and [c] = 2",
        "select x[1\n]from t;\nselect [a b] from u",
        "select a from t union -- both\nall select a from u",
        "select a -- name\nas b, c /* c */ as d from t",
        "select -- which\ndistinct a from t",
        "select 1 from t;\rall;\rselect 2 as\ry from u;\r",
        "insert into t values (1);\r\rselect a\rfrom t\rwhere b = 1;\r-- done\rselect 2 from u",
        "select (a;\r\nselect 'x\r\ny' from t --c\r\nwhere a = 1;\r\nselect 3 from u",
        "select 1 from t;\r -- c\r\rselect [a\r]from u",
        "DELETE FROM t -- guard\rWHERE id = 1",
        "DELETE FROM t # guard\rWHERE id = 1;\nselect 1--\x7f\n, 2 from t",
        "select a\x01b, c\x1f from t --\x0b\nwhere x = 1\x7f;\n\x02select 2",
        "select end.v from t end where end.id = 2 union select 1 from (select 1 a) full join u",
    };
    const TSQLSyntax syntaxes[] = {TSQLSyntax::Generic, TSQLSyntax::Oracle,     TSQLSyntax::MSSQL,
                                   TSQLSyntax::MySQL,   TSQLSyntax::PostgreSQL, TSQLSyntax::DB2,
                                   TSQLSyntax::Sybase,  TSQLSyntax::Firebird};
    for (const char* written : texts) {
        for (const AnsiString lineEnd : {"", "\n", "\r\n", "\r"}) {
            // Empty: the text as written, laid out with LF lines.
            const AnsiString text =
                lineEnd.empty() ? AnsiString(written) : WithLineEnd(written, lineEnd);
            for (const TSQLSyntax syntax : syntaxes) {
                SCOPED_TRACE(text + " under " + std::to_string(int(syntax.Family())));
                for (const bool afterComma : {false, true}) {
                    TSQLFormater formater;
                    formater.SetLayoutOptions(afterComma, !afterComma, true, afterComma);
                    formater.SetSyntax(syntax);
                    formater.SetLineEnd(lineEnd.empty() ? AnsiString("\n") : lineEnd);
                    const AnsiString once = formater.Format(text);
                    EXPECT_EQ(ReadingOf(once, syntax), ReadingOf(text, syntax)) << once;
                    EXPECT_EQ(formater.Format(once), once);
                    if (!lineEnd.empty()) {
                        EXPECT_EQ(ForeignLineBreaks(once, lineEnd), 0u) << once;
                    }
                }
            }
        }
    }
}
