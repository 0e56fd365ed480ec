/*
 * Tests the parser that finds colon-prefixed parameter marks in SQL text under a given dialect
 * syntax, lists their distinct names, and binds them to a connection's placeholder style. Each row
 * of a case table pairs a syntax and a statement with every name found, in order. Each found mark
 * must also cover exactly the colon and its name in the source. Binding is checked to give each
 * place its own placeholder and value, and a name with no parameter must raise a database error.
 */
#include "core/data/TSQLParamParser.h"

#include <gtest/gtest.h>

#include "core/EDatabaseError.h"
#include "support/TScriptedConnection.h"

namespace
{

// One row of the table: the syntax decides which quotes, comments and escapes hide a colon, so the
// same text can give different names under two syntaxes.
struct ParserCase {
    TSQLSyntax syntax;
    const char* sql;
    std::vector<AnsiString> names; // every place, in order
};

constexpr TSQLSyntax Generic = TSQLSyntax::Generic;
constexpr TSQLSyntax PostgreSQL = TSQLSyntax::PostgreSQL;
constexpr TSQLSyntax MySQL = TSQLSyntax::MySQL;
constexpr TSQLSyntax Oracle = TSQLSyntax::Oracle;
// Sessions with the other string setting: standard_conforming_strings off, NO_BACKSLASH_ESCAPES.
constexpr TSQLSyntax PgEscaping = PostgreSQL.WithBackslashEscapes(true);
constexpr TSQLSyntax MyNoBackslash = MySQL.WithBackslashEscapes(false);

// Names repeat here as they occur (":a, :A" gives both), while casts ("::"), assignments (":=")
// and a colon with no name after it give no mark.
const ParserCase kCases[] = {
    {Generic, "select * from t where a = :a and b = :b", {"a", "b"}},
    {Generic, "select :a, :A, :b", {"a", "A", "b"}},
    {Generic, "select ':a', \"x:y\", `c:d` from t where e = :e", {"e"}},
    {Generic, "select 'it''s :no' || :yes", {"yes"}},
    {Generic, "select 1 -- :comment\n, :after", {"after"}},
    {Generic, "select /* :a \n :b */ :c", {"c"}},
    {Generic, "select x::int, y ::text from t where z = :z", {"z"}},
    {Generic, "begin v := 1; :out := v; end;", {"out"}},
    {Generic, "select a : b, c:, :", {}},
    {PostgreSQL, "select $$ :body $$, $tag$ :in $tag$, :p, $1", {"p"}},
    {Generic, "select :_x1, :naïve, :a$b#c", {"_x1", "naïve", "a$b#c"}},
    {Generic, "update t set a = :a where id = :OLD_id", {"a", "OLD_id"}},
    {Generic, "select '12:30:00'::time, :t", {"t"}},
    {Generic, "select 'unterminated :x", {}},
    // Array slices, casts and escape strings of PostgreSQL.
    {PostgreSQL, "select (array[10,20,30])[1:2], a[lo:hi], b[:2], c[2:]", {}},
    {PostgreSQL, "select a[i], :p from t where b[1] = :q", {"p", "q"}},
    {PostgreSQL, "select E'it\\'s :no', e'\\\\', :yes, 'c\\', :z", {"yes", "z"}},
    {PostgreSQL, "select '{1,2}'::int[], x::numeric(5,2), :v", {"v"}},
    {PostgreSQL, "do $$ begin x := :inner; end $$", {}},
    // MySQL: backslash escapes, # comments, "--" a comment only before a blank.
    {MySQL, "select 'it\\'s :no', \"a\\\":b\", :yes", {"yes"}},
    {MySQL, "select 1 # :hidden\n, :shown", {"shown"}},
    {MySQL, "select 1 -- :hidden\n, 2--:minus", {"minus"}},
    {MySQL, "set @a := :value", {"value"}},
    // A backslash is an ordinary sign where the server does not escape with it.
    {Generic, "select 'a\\', :x", {"x"}},
    {MySQL, "select 'a\\', :x", {}},
    // Where the session's setting has it.
    {PgEscaping, "select 'a\\', :x", {}},
    {PgEscaping, "select 'it\\'s :no', E'\\\\', :yes, $$\\$$, :z", {"yes", "z"}},
    {MyNoBackslash, "select 'a\\', :x", {"x"}},
    {MyNoBackslash, "select 'it\\'s :no', \"a\\\":b\", :yes", {"no"}},
    // Oracle: alternative quotes; a trigger's :new is a bind variable only in its body, which
    // goes to the server as a program unit (see IsProgramUnitDDL).
    {Oracle, "select q'[it's :no]', :yes from dual", {"yes"}},
    {Oracle, "begin :new.id := 1; end;", {"new"}},
};

} // namespace

TEST(TSQLParamParser, FindsParametersOnlyWhereTheyAre)
{
    for (const ParserCase& c : kCases) {
        std::vector<AnsiString> found;
        // Find returns marks in source order, which is what the comparison with the expected names
        // relies on.
        for (const TParamMark& mark : TSQLParamParser::Find(c.sql, c.syntax)) {
            found.push_back(mark.Name);
            // Start and Length must cover the colon as well: in "select :a", Start is 7 and Length
            // is 2, so the substring is ":a".
            EXPECT_EQ(AnsiString(c.sql).substr(mark.Start, mark.Length), ":" + mark.Name);
        }
        EXPECT_EQ(found, c.names) << c.sql;
    }
}

TEST(TSQLParamParser, NamesListEachParameterOnceWhateverItsCase)
{
    // Duplicates are dropped without regard to case, and the first spelling is kept: a, b, A, c, b
    // becomes a, b, c.
    EXPECT_EQ(TSQLParamParser::Names("select :a, :b, :A, :c, :b", Generic),
              (std::vector<AnsiString>{"a", "b", "c"}));
}

TEST(TSQLParamParser, BindsEveryPlaceOfANameWithItsValueInMarkerOrder)
{
    TParams params;
    params.CreateParam(ftInteger, "id", pdInput).SetAsInteger(7);
    params.CreateParam(ftString, "name", pdInput).SetAsString("x");
    params.CreateParam(ftString, "unused", pdInput);

    // With "$" the places are numbered in marker order, one number per place: :id, :name and :ID
    // become $1, $2 and $3. The name lookup ignores case, so $3 takes the value of "id" again,
    // while the quoted ':id' and the parameter "unused" add nothing.
    TScriptedConnection dollar("$");
    const TBoundSQL bound =
        TSQLParamParser::Bind("select :id, ':id', :name where k = :ID", Generic, params, dollar);
    EXPECT_EQ(bound.Sql, "select $1, ':id', $2 where k = $3");
    ASSERT_EQ(bound.Values.size(), 3u);
    EXPECT_EQ(bound.Values[0].Text, "7");
    EXPECT_EQ(bound.Values[0].Type, ftInteger);
    EXPECT_EQ(bound.Values[1].Text, "x");
    EXPECT_EQ(bound.Values[2].Text, "7");

    // The same parameters under a "?" connection give one bare "?" per place.
    TScriptedConnection question("?");
    EXPECT_EQ(TSQLParamParser::Bind("a = :id and b = :name", Generic, params, question).Sql,
              "a = ? and b = ?");
}

TEST(TSQLParamParser, MissingParameterIsAnError)
{
    TParams params;
    TScriptedConnection driver;
    try {
        // Bind must throw before it returns, so FAIL is reached only when no error was raised.
        TSQLParamParser::Bind("select :nope", Generic, params, driver);
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Parameter 'nope' not found");
    }
}
