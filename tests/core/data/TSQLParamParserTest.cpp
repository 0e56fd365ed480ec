#include "core/data/TSQLParamParser.h"

#include <gtest/gtest.h>

#include "core/EDatabaseError.h"
#include "support/TScriptedConnection.h"

namespace
{

struct ParserCase {
    const char* sql;
    std::vector<AnsiString> names; // every place, in order
};

const ParserCase kCases[] = {
    {"select * from t where a = :a and b = :b", {"a", "b"}},
    {"select :a, :A, :b", {"a", "A", "b"}},
    {"select ':a', \"x:y\", `c:d` from t where e = :e", {"e"}},
    {"select 'it''s :no' || :yes", {"yes"}},
    {"select 1 -- :comment\n, :after", {"after"}},
    {"select /* :a \n :b */ :c", {"c"}},
    {"select x::int, y ::text from t where z = :z", {"z"}},
    {"begin v := 1; :out := v; end;", {"out"}},
    {"select a : b, c:, :", {}},
    {"select $$ :body $$, $tag$ :in $tag$, :p, $1", {"p"}},
    {"select :_x1, :naïve, :a$b#c", {"_x1", "naïve", "a$b#c"}},
    {"update t set a = :a where id = :OLD_id", {"a", "OLD_id"}},
    {"select '12:30:00'::time, :t", {"t"}},
    {"select 'unterminated :x", {}},
};

} // namespace

TEST(TSQLParamParser, FindsParametersOnlyWhereTheyAre)
{
    for (const ParserCase& c : kCases) {
        std::vector<AnsiString> found;
        for (const TParamMark& mark : TSQLParamParser::Find(c.sql)) {
            found.push_back(mark.Name);
            EXPECT_EQ(AnsiString(c.sql).substr(mark.Start, mark.Length), ":" + mark.Name);
        }
        EXPECT_EQ(found, c.names) << c.sql;
    }
}

TEST(TSQLParamParser, NamesListEachParameterOnceWhateverItsCase)
{
    EXPECT_EQ(TSQLParamParser::Names("select :a, :b, :A, :c, :b"),
              (std::vector<AnsiString>{"a", "b", "c"}));
}

TEST(TSQLParamParser, BindsEveryPlaceOfANameWithItsValueInMarkerOrder)
{
    TParams params;
    params.CreateParam(ftInteger, "id", pdInput).SetAsInteger(7);
    params.CreateParam(ftString, "name", pdInput).SetAsString("x");
    params.CreateParam(ftString, "unused", pdInput);

    TScriptedConnection dollar("$");
    const TBoundSQL bound =
        TSQLParamParser::Bind("select :id, ':id', :name where k = :ID", params, dollar);
    EXPECT_EQ(bound.Sql, "select $1, ':id', $2 where k = $3");
    ASSERT_EQ(bound.Values.size(), 3u);
    EXPECT_EQ(bound.Values[0].Text, "7");
    EXPECT_EQ(bound.Values[0].Type, ftInteger);
    EXPECT_EQ(bound.Values[1].Text, "x");
    EXPECT_EQ(bound.Values[2].Text, "7");

    TScriptedConnection question("?");
    EXPECT_EQ(TSQLParamParser::Bind("a = :id and b = :name", params, question).Sql,
              "a = ? and b = ?");
}

TEST(TSQLParamParser, MissingParameterIsAnError)
{
    TParams params;
    TScriptedConnection driver;
    try {
        TSQLParamParser::Bind("select :nope", params, driver);
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Parameter 'nope' not found");
    }
}
