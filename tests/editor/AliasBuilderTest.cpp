// Which table each alias of a statement stands for, as the completion after "alias." reads
// it: FROM lists, joins, UPDATE, DELETE, INSERT INTO, and names quoted as the servers store
// them; nothing inside comments or strings counts.
#include <gtest/gtest.h>

#include "editor/TAliasBuilder.h"

namespace
{

// Quoted parts are marked with < > so that a test can tell "emp" apart from "\"emp\"".
AnsiString PartText(const TTableReference::TPart& part)
{
    return part.Quoted ? "<" + part.Text + ">" : part.Text;
}

// "KEY=owner.name" pairs in key order, quoted parts between < >.
AnsiString Described(const TMapAlias& aliases)
{
    AnsiString text;
    for (const auto& [alias, table] : aliases) {
        // Pairs are joined with single spaces. For example, "DEPT" sorts before "Emp" because
        // uppercase D comes before E.
        text += (text.empty() ? "" : " ") + alias + "=";
        if (!table.Owner.Text.empty())
            text += PartText(table.Owner) + ".";
        text += PartText(table.Name);
    }
    return text;
}

// Setting syntax to MySQL lets a case use backtick names, # comments and backslash escapes inside
// strings.
struct TAliasCase {
    const char* statement;
    const char* aliases;
    TSQLSyntax syntax = TSQLSyntax::Generic;
};

// An unquoted alias becomes an uppercase key, and a table without an alias is keyed by its own
// name. A quoted alias keeps its case and spaces. When an alias repeats, the first table is kept,
// as the "emp e, dept e" case shows.
const TAliasCase Cases[] = {
    {"select e.ename from emp e, dept d where e.", "D=dept E=emp"},
    {"select * from emp", "EMP=emp"},
    {"select * from emp as e", "EMP=emp"},
    {"select * from scott.emp e", "E=scott.emp"},
    {"select * from a inner join b x on x.id = a.id", "A=a X=b"},
    {"select * from a left outer join b x on x.id = a.id", "A=a X=b"},
    {"select * from a join b x on x.id = a.id", "A=a"},
    {"select * from a left join b x on x.id = a.id", "A=a"},
    {"update emp set sal = 1", "EMP=emp"},
    {"insert into emp (a, b) values (1, 2)", "EMP=emp"},
    {"delete from emp where id = 1", "EMP=emp"},
    {"select * from emp e, dept e", "E=emp"},
    {"select a, b from emp", "EMP=emp"},
    {"select * from (select * from emp) e", "EMP=emp"},
    {"select * -- from hidden h\nfrom emp e", "E=emp"},
    {"select * /* from hidden h */ from emp e", "E=emp"},
    {"select 'from hidden h' from emp e", "E=emp"},
    {"select * from\n\temp\n\te", "E=emp"},
    {"select 1", ""},
    {"select * from \"My Tab\" t where t.", "T=<My Tab>"},
    {"select * from \"My \"\"Q\"\" Tab\" \"Ali as\"", "Ali as=<My \"Q\" Tab>"},
    {"select * from \"Other S\".\"a.b\" x", "X=<Other S>.<a.b>"},
    {"select * from scott.\"Emp\", \"S\".dept", "DEPT=<S>.dept Emp=scott.<Emp>"},
    {"select * from \"from\" f", "F=<from>"},
    {"select * from Café c", "C=Café"},
    {"select * from [My Tab] t", "T=<My Tab>"},
    {"select * from `db`.`b q` t # from hidden h\n", "T=<db>.<b q>", TSQLSyntax::MySQL},
    {"select 'it\\'s from hidden h' from `b q` t", "T=<b q>", TSQLSyntax::MySQL},
};

class AliasBuilderTest : public ::testing::TestWithParam<TAliasCase>
{
};

} // namespace

TEST_P(AliasBuilderTest, MapsEachAliasToItsTable)
{
    // The STALE entry must not survive, so the builder has to clear the map before it fills it.
    TMapAlias aliases = {{"STALE", {}}};
    // The builder is a temporary created only for its effect on aliases.
    TAliasBuilder(&aliases, GetParam().statement, GetParam().syntax);
    EXPECT_EQ(Described(aliases), GetParam().aliases) << GetParam().statement;
}

// Each entry of Cases runs as its own test, and the failure message names the statement.
INSTANTIATE_TEST_SUITE_P(Statements, AliasBuilderTest, ::testing::ValuesIn(Cases));
