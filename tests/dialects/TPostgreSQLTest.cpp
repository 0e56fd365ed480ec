/*
 * Checks the PostgreSQL dialect against a live server reached through PgDialectFixture, plus one
 * pure check of FormatPgType. Each fixture test calls a dialect method through Sql(), which fills
 * a grid or a string list or returns SQL text. The result, read back with Rows, Properties or
 * Lines, is compared with exact strings or with catalog values fetched through Scalar. Object
 * lookups are filtered by SchemaOid, which SetCurrentSchema sets, so a test switches schema before
 * filling and switches back when later checks need the first schema again. Exec adds objects a
 * test needs, and ErrorBoxes records every error box raised while it lives.
 */
#include "dialects/TPostgreSQL.h"

#include <algorithm>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PgDialectFixture.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TDatabaseManager.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStrings.h"
#include "core/ui/ErrorBox.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

namespace
{

using TPostgreSQLTest = PgDialectFixture;

// Takes the vector by value and returns it sorted, so both sides of a comparison can be put in one
// order where the server's listing order is not fixed.
std::vector<AnsiString> Sorted(std::vector<AnsiString> items)
{
    std::sort(items.begin(), items.end());
    return items;
}

// Collects what would be shown in "Error" boxes while it lives.
class ErrorBoxes
{
  public:
    // Installs a handler that appends each message and ignores the second argument. The previous
    // handler is kept so the destructor can put it back, which limits the capture to this object's
    // scope.
    ErrorBoxes()
    {
        previous_ = ErrorBox::SetHandler(
            [this](const AnsiString& message, const AnsiString&) { Messages.push_back(message); });
    }
    ~ErrorBoxes() { ErrorBox::SetHandler(previous_); }
    // Every message the dialect tried to show while this object was alive, in arrival order; a
    // test asserts it is empty.
    std::vector<AnsiString> Messages;

  private:
    ErrorBox::Handler previous_;
};

} // namespace

// Pure texts: type modifiers, type names, renames, quoting.

TEST(TPostgreSQLTexts, FormatPgTypeReadsTheModifierByType)
{
    // A numeric modifier packs precision and scale as ((precision << 16) | scale) + 4: (10 << 16 |
    // 2) + 4 = 655366 should read as numeric(10,2). With scale 0, 655364 should read as
    // numeric(10), with no scale shown.
    const int numeric10_2 = ((10 << 16) | 2) + 4;
    const int numeric10 = (10 << 16) + 4;
    // Each case pairs the internal type name, its array flag and the catalog modifier with the
    // text expected. Varchar subtracts 4 (24 gives 20), while timestamp, bit and interval print
    // the modifier as it is. A modifier of -1 adds nothing. An array appends [] to the name and
    // then the element's modifier.
    struct Case {
        const char* type;
        bool array;
        int typmod;
        const char* text;
    } cases[] = {{"varchar", false, 24, "varchar(20)"},
                 {"numeric", false, numeric10_2, "numeric(10,2)"},
                 {"numeric", false, numeric10, "numeric(10)"},
                 {"timestamp", false, 3, "timestamp(3)"},
                 {"bit", false, 8, "bit(8)"},
                 {"int4", false, -1, "int4"},
                 {"_int4", true, -1, "_int4[]"},
                 {"_varchar", true, 24, "_varchar[](20)"},
                 {"interval", false, 6, "interval(6)"}};
    // The type and modifier are streamed into each failure message so a broken case can be told
    // apart from the others.
    for (const Case& c : cases)
        EXPECT_EQ(FormatPgType(c.type, c.array, c.typmod), c.text) << c.type << " " << c.typmod;
}

// A PostgreSQL connection: the dialect's own texts and its identity.

TEST_F(TPostgreSQLTest, IdentityDataTypesAndDdlTexts)
{
    EXPECT_EQ(Sql().CurrentUser, "qdb");
    // rfind with position 0 matches only at the start, so this is a prefix check on the server's
    // version string.
    EXPECT_EQ(Sql().Version.rfind("PostgreSQL ", 0), 0u) << Sql().Version;
    EXPECT_EQ(Sql().PrettyArg, ", true");
    // The fixture has already made the first test schema current, so SchemaOid must equal that
    // namespace's catalog oid.
    EXPECT_EQ(Sql().SchemaOid, Scalar("SELECT oid FROM pg_namespace WHERE nspname = '#a#'"));

    // The data types come back as one newline-separated text. 29 newlines mean 30 names, in
    // alphabetical order, with no trailing newline after the last name.
    const AnsiString types = Sql().GetDataTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), '\n'), 29);
    EXPECT_TRUE(types.starts_with("bigint\nbigserial\n"));
    EXPECT_TRUE(types.ends_with("\ntime\ntimestamp"));

    // Rename statements qualify the object with the current schema and put the RENAME clause on a
    // second line. RenameIndexSQL names only the index; its table argument does not appear in the
    // text.
    EXPECT_EQ(Sql().RenameTableSQL("t", "u"), "ALTER TABLE " + SchemaA + ".t\nRENAME TO u");
    EXPECT_EQ(Sql().RenameColumnSQL("t", "a", "b"),
              "ALTER TABLE " + SchemaA + ".t\nRENAME COLUMN a TO b");
    EXPECT_EQ(Sql().RenameIndexSQL("t", "i", "j"), "ALTER INDEX " + SchemaA + ".i\nRENAME TO j");
    // A lower-case plain name stays bare. Upper case or a space forces double quotes, and an
    // embedded double quote is doubled.
    EXPECT_EQ(Sql().QuoteName("items"), "items");
    EXPECT_EQ(Sql().QuoteName("Mixed Case"), "\"Mixed Case\"");
    EXPECT_EQ(Sql().QuoteName("a\"b"), "\"a\"\"b\"");
    // A schema-qualified name: each part is its own identifier.
    EXPECT_EQ(Sql().QuoteName("sales.items"), "sales.items");
    EXPECT_EQ(Sql().QuoteName("Sales.Mixed Case"), "\"Sales\".\"Mixed Case\"");
}

TEST_F(TPostgreSQLTest, RelationListsFollowTheCurrentSchema)
{
    // FillTables, FillViews and FillSequences append to the grid rather than replace its rows, so
    // the three calls build one list and a refill needs Clear first. Each row reads
    // name|schema.name. Tables sort in byte order, which puts "Mixed Case" before the lower-case
    // names.
    auto grid = Grid(2);
    Sql().FillTables(grid.get(), false, "qdbtest");
    Sql().FillViews(grid.get(), false, "0");
    Sql().FillSequences(grid.get(), false, "0");
    const AnsiString a = SchemaA + ".";
    EXPECT_THAT(Rows(*grid, 2),
                ElementsAre("Mixed Case|" + a + "Mixed Case", "base1|" + a + "base1",
                            "child|" + a + "child", "inh|" + a + "inh", "items|" + a + "items",
                            "meas|" + a + "meas", "meas_2024|" + a + "meas_2024",
                            "parent|" + a + "parent", "mv_items|" + a + "mv_items",
                            "v_items|" + a + "v_items", "child_id_seq|" + a + "child_id_seq",
                            "seq1|" + a + "seq1"));
    // Row 0 is a table, row 8 (mv_items) shows that a materialized view takes the view image, and
    // row 11 (seq1) takes the sequence image.
    EXPECT_EQ(grid->GetImage(0), tkTable);
    EXPECT_EQ(grid->GetImage(8), tkView);
    EXPECT_EQ(grid->GetImage(11), tkSequence);
    // The views query text does not depend on the system flag.
    EXPECT_EQ(Sql().GetViewsSQL(true, "0"), Sql().GetViewsSQL(false, "0"));

    // The schema list includes the system catalog schema as well as both test schemas.
    TStrings schemas;
    Sql().FillSchemas(&schemas);
    EXPECT_THAT(Lines(schemas), Contains(SchemaA));
    EXPECT_THAT(Lines(schemas), Contains(SchemaB));
    EXPECT_THAT(Lines(schemas), Contains("pg_catalog"));

    // After the switch, FillTables with the system flag set still yields only the second schema's
    // two tables. Views and sequences add none, because that schema holds none.
    Sql().SetCurrentSchema(SchemaB);
    grid->Clear();
    Sql().FillTables(grid.get(), true, "qdbtest");
    Sql().FillViews(grid.get(), false, "0");
    Sql().FillSequences(grid.get(), false, "0");
    EXPECT_THAT(Rows(*grid, 2),
                ElementsAre("base2|" + SchemaB + ".base2", "items|" + SchemaB + ".items"));
    TStrings insert, items;
    // The insert list holds bare names. The display list prefixes each name with an image marker
    // and a column marker.
    Sql().FillCompletionObjects(&insert, &items);
    EXPECT_THAT(Lines(insert), ElementsAre("base2", "items"));
    EXPECT_THAT(Lines(items),
                ElementsAre("\\image{0}\\column{}base2", "\\image{0}\\column{}items"));

    // An unknown schema sets SchemaOid to "0", so every filler finds nothing instead of raising an
    // error.
    Sql().SetCurrentSchema("no such schema");
    EXPECT_EQ(Sql().SchemaOid, "0");
    grid->Clear();
    Sql().FillTables(grid.get(), false, "qdbtest");
    Sql().FillViews(grid.get(), false, "0");
    Sql().FillSequences(grid.get(), false, "0");
    EXPECT_EQ(grid->GetRowCount(), 0);
}

TEST_F(TPostgreSQLTest, ASchemaNameWithAQuoteIsFound)
{
    // The schema name contains a single quote, so this passes only if the name reaches the server
    // escaped or as a value, not spliced raw into a string literal.
    const AnsiString name = SchemaA + "o'brien";
    // Dropping first removes any copy left behind by an earlier run that stopped before its
    // cleanup.
    Exec("DROP SCHEMA IF EXISTS \"" + name + "\"");
    Exec("CREATE SCHEMA \"" + name + "\"");
    Exec("CREATE TABLE \"" + name + "\".t (a int)");
    Sql().SetCurrentSchema(name);
    auto grid = Grid(2);
    Sql().FillTables(grid.get(), false, "qdbtest");
    // The grid already holds its rows, so the schema can be dropped before the check and is
    // removed whether or not the expectation passes.
    Exec("DROP SCHEMA \"" + name + "\" CASCADE");
    EXPECT_THAT(Rows(*grid, 2), ElementsAre("t|" + name + ".t"));
}

TEST_F(TPostgreSQLTest, ColumnsAreThoseOfTheCurrentSchemasTable)
{
    // The six columns read name|type|not-null mark|default|…|description. The second argument
    // makes rows checkable, and the check state follows the Y in the third column, as rows 0 to 2
    // show.
    auto grid = Grid(6, true);
    Sql().FillColumns(grid.get(), "items");
    EXPECT_THAT(Rows(*grid, 6),
                ElementsAre("id|int4|Y|||", "label|varchar(20)|Y|'x'::character varying||the label",
                            "price|numeric(10,2)||||", "tags|text[]||||", "code|char(3)||||"));
    EXPECT_TRUE(grid->GetChecked(0));
    EXPECT_TRUE(grid->GetChecked(1));
    EXPECT_FALSE(grid->GetChecked(2));

    // The same-named table of the other schema is not merged in; a case-insensitive name
    // still finds the table.
    Sql().FillColumns(grid.get(), "ITEMS");
    // Five rows mean the second schema's items (zed, other) were not added. FillColumns replaces
    // the grid's rows rather than appending. The upper-case name still found the lower-case table.
    EXPECT_EQ(grid->GetRowCount(), 5);
    Sql().SetCurrentSchema(SchemaB);
    Sql().FillColumns(grid.get(), "items");
    EXPECT_THAT(Rows(*grid, 2), ElementsAre("zed|int4", "other|text"));

    Sql().SetCurrentSchema(SchemaA);
    // A mixed-case name with a space is looked up as written, and a name holding a quote that
    // matches no table yields an empty grid.
    Sql().FillColumns(grid.get(), "Mixed Case");
    EXPECT_THAT(Rows(*grid, 2), ElementsAre("Col A|int4"));
    Sql().FillColumns(grid.get(), "it's missing");
    EXPECT_EQ(grid->GetRowCount(), 0);

    TStrings insert, items;
    // The display list colours the type: int4 and numeric show navy, varchar and text[] show
    // green.
    Sql().FillColumnNames(&insert, &items, "items");
    EXPECT_THAT(Lines(insert), ElementsAre("id", "label", "price", "tags", "code"));
    EXPECT_EQ(items[0], "id\\column{}\\color{clNavy}int4");
    EXPECT_EQ(items[1], "label\\column{}\\color{clGreen}varchar(20)");
    EXPECT_EQ(items[3], "tags\\column{}\\color{clGreen}text[]");
}

// An array column reads as the server writes its type, with its element's modifier, in the
// columns tab, the completion list and the schema's columns the ER diagram draws; a domain
// over an array keeps the domain's name.
TEST_F(TPostgreSQLTest, ArrayColumnsReadAsTheServerWritesTheirTypes)
{
    // The domain wraps an array type, which checks that its column shows the domain name rather
    // than the underlying array.
    Exec("CREATE DOMAIN #a#.codes AS varchar(5)[]");
    Exec(R"sql(CREATE TABLE #a#.arrays (whole integer[], prices numeric(12,2)[],
               names varchar(20)[], grid int[][], stamps timestamptz[], listed #a#.codes,
               plain int))sql");
    // Array columns take the server's own spelling (integer[], character varying(20)[], timestamp
    // with time zone[]). int[][] collapses to integer[] because the declared dimensions are not
    // kept on the column. The domain column shows codes without its schema, and the plain
    // non-array column keeps the internal int4.
    const std::vector<AnsiString> expected{"whole|integer[]",
                                           "prices|numeric(12,2)[]",
                                           "names|character varying(20)[]",
                                           "grid|integer[]",
                                           "stamps|timestamp with time zone[]",
                                           "listed|codes",
                                           "plain|int4"};
    auto grid = Grid(2);
    Sql().FillColumns(grid.get(), "arrays");
    // Grid(2) keeps only name and type, so the comparison ignores the other column values.
    EXPECT_EQ(Rows(*grid, 2), expected);

    TStrings insert, items;
    Sql().FillColumnNames(&insert, &items, "arrays");
    ASSERT_EQ(items.Count(), 7);
    EXPECT_EQ(items[1], "prices\\column{}\\color{clNavy}numeric(12,2)[]");

    auto schema = Grid(3);
    // FillSchemaColumns returns whether it succeeded and writes rows as table|column|type.
    // substr(7) strips the seven characters of "arrays|" so these rows can be compared with the
    // columns-tab list.
    ASSERT_TRUE(Sql().FillSchemaColumns(schema.get(), SchemaA));
    std::vector<AnsiString> drawn;
    for (const AnsiString& row : Rows(*schema, 3))
        if (row.starts_with("arrays|"))
            drawn.push_back(row.substr(7));
    EXPECT_EQ(drawn, expected);
}

// The table's name reaches the server as a value: quotes, backslashes and letters beyond
// ASCII find the table whether or not the session reads backslashes in strings as escapes.
TEST_F(TPostgreSQLTest, ColumnsOfAnyTableNameWhateverTheStringSetting)
{
    // The raw string keeps the backslash literal, so the table is named it's a\b with one
    // backslash.
    Exec(R"sql(CREATE TABLE #a#."it's a\b" (x int))sql");
    // The literal is split because a hex escape keeps consuming hex digits. Without the split, the
    // following "e" would join the \x9F escape.
    Exec("CREATE TABLE #a#.\"Gr\xC3\xB6\xC3\x9F"
         "e \xC3\x84\" (\"M\xC3\xA4\" int)");
    auto grid = Grid(2);
    // The setting is changed on the dialect's own connection, so the dialect's next lookup runs
    // under it. Both values are tried with the same grid.
    for (const char* setting : {"off", "on"}) {
        Sql().Connection->GetConnection()->Execute(
            AnsiString("SET standard_conforming_strings = ") + setting);
        Sql().FillColumns(grid.get(), "it's a\\b");
        EXPECT_THAT(Rows(*grid, 2), ElementsAre("x|int4")) << setting;
        Sql().FillColumns(grid.get(), "Gr\xC3\xB6\xC3\x9F"
                                      "e \xC3\x84");
        EXPECT_THAT(Rows(*grid, 2), ElementsAre("M\xC3\xA4|int4")) << setting;
    }
}

// The browsed schema is not on the session's search path; the one that is holds objects of
// the same names. Each drop and rename acts on the browsed schema's object alone.
TEST_F(TPostgreSQLTest, DropsAndRenamesActOnTheBrowsedSchemasObject)
{
    // Each object gets a same-named twin in both schemas, so any statement that is not
    // schema-qualified would hit the wrong one.
    for (const char* schema : {"#a#", "#b#"}) {
        const AnsiString s = schema;
        Exec("CREATE TABLE " + s + ".dt (a int CONSTRAINT dt_ck CHECK (a > 0), b int)");
        Exec("CREATE INDEX dt_ix ON " + s + ".dt (a)");
        Exec("CREATE INDEX dt_rx ON " + s + ".dt (b)");
        Exec("CREATE TABLE " + s + ".dt2 (a int)");
        Exec("CREATE VIEW " + s + ".dv AS SELECT 1 AS a");
        Exec("CREATE MATERIALIZED VIEW " + s + ".dmv AS SELECT 1 AS a");
        Exec("CREATE FUNCTION " + s + ".df(integer) RETURNS integer LANGUAGE sql AS 'SELECT 1'");
        Exec("CREATE FUNCTION " + s +
             ".dtf() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RETURN NEW; END'");
        Exec("CREATE TRIGGER dtr BEFORE INSERT ON " + s + ".dt FOR EACH ROW EXECUTE FUNCTION " + s +
             ".dtf()");
    }
    // With the search path on the second schema, an unqualified name would resolve there. The
    // checks then prove that the first, browsed schema lost the object and the second kept it.
    Sql().Connection->GetConnection()->Execute("SET search_path TO " + SchemaB);
    // Runs a generated statement on the same session whose search path was just set.
    auto run = [&](const AnsiString& statement) {
        Sql().Connection->GetConnection()->Execute(statement);
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        // Holds the FROM, JOIN and WHERE part of a catalog count. The loop appends the schema
        // filter. For the index case this gives "SELECT count(*) FROM pg_class o JOIN pg_namespace
        // n … WHERE relname = 'dt_ix' AND nspname = ", followed by the schema literal.
        const char* count; // objects of the acted-on name in the schema "#s#"
    } const cases[] = {
        {"constraint", [&] { Sql().DropConstraint("dt_ck", "dt"); },
         "pg_constraint o JOIN pg_namespace n ON n.oid = o.connamespace WHERE conname = 'dt_ck'"},
        {"index", [&] { Sql().DropIndex("dt_ix", "dt"); },
         "pg_class o JOIN pg_namespace n ON n.oid = o.relnamespace WHERE relname = 'dt_ix'"},
        {"renamed index", [&] { run(Sql().RenameIndexSQL("dt", "dt_rx", "dt_rx2")); },
         "pg_class o JOIN pg_namespace n ON n.oid = o.relnamespace WHERE relname = 'dt_rx'"},
        {"renamed column", [&] { run(Sql().RenameColumnSQL("dt", "b", "c")); },
         "pg_attribute o JOIN pg_class r ON r.oid = o.attrelid JOIN pg_namespace n ON n.oid = "
         "r.relnamespace WHERE relname = 'dt' AND attname = 'b'"},
        {"trigger", [&] { Sql().DropProgram("dtr", okTrigger); },
         "pg_trigger o JOIN pg_class r ON r.oid = o.tgrelid JOIN pg_namespace n ON n.oid = "
         "r.relnamespace WHERE tgname = 'dtr'"},
        {"function", [&] { Sql().DropProgram("df(integer)", okFunction); },
         "pg_proc o JOIN pg_namespace n ON n.oid = o.pronamespace WHERE proname = 'df'"},
        {"renamed table", [&] { run(Sql().RenameTableSQL("dt2", "dt3")); },
         "pg_class o JOIN pg_namespace n ON n.oid = o.relnamespace WHERE relname = 'dt2'"},
        {"table", [&] { Sql().DropTableObject("dt", tkTable); },
         "pg_class o JOIN pg_namespace n ON n.oid = o.relnamespace WHERE relname = 'dt'"},
        // The views list holds both kinds of view.
        {"view", [&] { Sql().DropTableObject("dv", tkView); },
         "pg_class o JOIN pg_namespace n ON n.oid = o.relnamespace WHERE relname = 'dv'"},
        {"materialized view", [&] { Sql().DropTableObject("dmv", tkView); },
         "pg_class o JOIN pg_namespace n ON n.oid = o.relnamespace WHERE relname = 'dmv'"},
    };
    // The cases run in array order. The constraint, indexes, column and trigger of dt are handled
    // before dt itself is dropped, because the table drop would remove them too and leave nothing
    // to tell apart.
    for (const Case& c : cases) {
        c.act();
        // Each case expects 0 objects of the acted-on name in the first schema and 1 in the
        // second.
        const AnsiString count = AnsiString("SELECT count(*) FROM ") + c.count + " AND nspname = ";
        EXPECT_EQ(Scalar(count + "'#a#'"), "0") << c.what;
        EXPECT_EQ(Scalar(count + "'#b#'"), "1") << c.what;
    }
}

TEST_F(TPostgreSQLTest, IndexesAndConstraintsShowTheirColumnsInKeyOrder)
{
    // Index rows read name|columns|kind|tablespace. parent_pkey lists its columns in key order, b
    // before a, and an empty tablespace cell is shown when no tablespace name comes back.
    auto grid = Grid(4);
    Sql().FillIndexes(grid.get(), "parent");
    EXPECT_THAT(Rows(*grid, 4),
                ElementsAre("parent_pkey|b, a|PRIMARY UNIQUE|", "parent_x_key|x|UNIQUE|"));
    EXPECT_EQ(grid->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Tablespace");
    Sql().FillIndexes(grid.get(), "child");
    EXPECT_THAT(Rows(*grid, 4),
                ElementsAre("child_pa_idx|pa, pb DESC|NORMAL|", "child_pkey|id|PRIMARY UNIQUE|"));

    // Constraint rows put the delete rule third, the update rule fourth, then the check text, the
    // referenced table and its columns, and finally the constraint's own columns and a type letter
    // (P, C, R, U). Only 10 of the 11 columns are compared.
    auto constraints = Grid(11);
    Sql().FillConstraints(constraints.get(), "child");
    EXPECT_THAT(Rows(*constraints, 10),
                ElementsAre("child_pkey||||||||id|P", "ck_pos||||pa > 0||||pa|C",
                            "fk_child||CASCADE|NO ACTION||parent|b, a||pb, pa|R"));

    // The all-indexes list covers every table of the current schema in byte order, so "Mixed Idx"
    // comes first.
    Sql().FillAllIndexes(grid.get());
    EXPECT_THAT(Rows(*grid, 1), ElementsAre("Mixed Idx", "child_pa_idx", "child_pkey", "items_pkey",
                                            "parent_pkey", "parent_x_key"));
    Sql().FillAllConstraints(constraints.get());
    EXPECT_THAT(Rows(*constraints, 3),
                ElementsAre("child_pkey||P", "ck_pos||C", "fk_child||R", "items_pkey||P",
                            "parent_pkey||P", "parent_x_key||U"));

    // The mixed-case index is rebuilt under its own name.
    EXPECT_NO_THROW(Sql().RebuildIndex("Mixed Idx"));
}

// Every rule of a foreign key reads as its DDL says it, on update and on delete.
TEST_F(TPostgreSQLTest, ForeignKeyRulesReadAsWords)
{
    // Between them, the two keys use SET NULL, SET DEFAULT, RESTRICT and NO ACTION, and the second
    // key uses MATCH FULL, so each rule word is read back at least once.
    Exec(R"sql(CREATE TABLE #a#.rules (id int PRIMARY KEY, pa int DEFAULT 1, pb int,
          CONSTRAINT fk_null FOREIGN KEY (pb, pa) REFERENCES #a#.parent (b, a)
            ON UPDATE SET NULL ON DELETE SET DEFAULT,
          CONSTRAINT fk_restrict FOREIGN KEY (pb, pa) REFERENCES #a#.parent (b, a) MATCH FULL
            ON UPDATE RESTRICT ON DELETE NO ACTION))sql");
    auto constraints = Grid(11);
    Sql().FillConstraints(constraints.get(), "rules");
    // fk_null declares ON DELETE SET DEFAULT and ON UPDATE SET NULL, and the row shows them in
    // delete-then-update order. The primary key leaves both rule cells empty.
    EXPECT_THAT(Rows(*constraints, 4),
                ElementsAre("fk_null||SET DEFAULT|SET NULL", "fk_restrict||NO ACTION|RESTRICT",
                            "rules_pkey|||"));
    auto grid = Grid(2);
    Sql().ShowConstraintProperties(grid.get(), "fk_restrict");
    EXPECT_THAT(Properties(*grid), Contains("confmatchtype=FULL"));
    // A constraint without a foreign key still gets its confdeltype row, with an empty value
    // instead of a rule word.
    Sql().ShowConstraintProperties(grid.get(), "rules_pkey");
    EXPECT_THAT(Properties(*grid), Contains("confdeltype="));
}

// A bytea value in a property grid reads as hex digits, a long one cut after its first bytes.
TEST_F(TPostgreSQLTest, PropertyGridsShowBinaryValuesAsHex)
{
    auto grid = Grid(2);
    // decode(repeat('ab', 65), 'hex') makes 65 bytes of 0xab, one more than the display keeps.
    Sql().ShowQueryAsProperties(
        grid.get(), "select '\\x00ff41'::bytea as b, decode(repeat('ab', 65), 'hex') as l", true);
    const std::vector<AnsiString> rows = Properties(*grid);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "b=00 ff 41");
    // Builds the expected 64 bytes: "ab" and then 63 more " ab", followed by " ..." marking the
    // byte that was cut.
    AnsiString cut = "ab";
    for (int byte = 1; byte < 64; ++byte)
        cut += " ab";
    EXPECT_EQ(rows[1], "l=" + cut + " ...");
}

TEST_F(TPostgreSQLTest, PropertyGridsShowTheirRows)
{
    auto grid = Grid(2);
    // The first rows are computed entries: the inheritance flag, one row per parent qualified by
    // its own schema, and the description. Raw catalog columns follow, such as relname.
    Sql().ShowTableProperties(grid.get(), "inh");
    std::vector<AnsiString> rows = Properties(*grid);
    ASSERT_GE(rows.size(), 5u);
    EXPECT_THAT(std::vector<AnsiString>(rows.begin(), rows.begin() + 4),
                ElementsAre("Inheritance=yes", "Inherited from=" + SchemaA + ".base1",
                            "Inherited from=" + SchemaB + ".base2", "Description="));
    EXPECT_THAT(rows, Contains("relname=inh"));

    Sql().ShowTableProperties(grid.get(), "items");
    rows = Properties(*grid);
    EXPECT_THAT(std::vector<AnsiString>(rows.begin(), rows.begin() + 2),
                ElementsAre("Inheritance=no", "Description=It's items"));
    EXPECT_THAT(rows, Contains("relname=items"));
    // The relnamespace row carries the current schema's oid, which matches SchemaOid.
    EXPECT_THAT(rows, Contains("relnamespace=" + Sql().SchemaOid));

    Sql().ShowViewProperties(grid.get(), "mv_items");
    EXPECT_THAT(Properties(*grid), Contains("relkind=m"));

    // The sequence's leading rows are computed values. The maximum shown is the bigint limit, and
    // booleans read as False or True.
    Sql().ShowSequenceProperties(grid.get(), "seq1");
    rows = Properties(*grid);
    EXPECT_THAT(std::vector<AnsiString>(rows.begin(), rows.begin() + 7),
                ElementsAre("Current value=5", "Minimum value=1",
                            "Maximum value=9223372036854775807", "Increment by=2", "Cache=3",
                            "Cycle=False", "Description=numbers"));
    EXPECT_THAT(rows, Contains("relname=seq1"));

    Sql().ShowIndexProperties(grid.get(), "parent_pkey");
    rows = Properties(*grid);
    EXPECT_THAT(rows, Contains("idxname=parent_pkey"));
    // Index properties end with the key columns in key order, with DESC where declared.
    EXPECT_EQ(rows.back(), "Columns=b, a");
    Sql().ShowIndexProperties(grid.get(), "child_pa_idx");
    EXPECT_EQ(Properties(*grid).back(), "Columns=pa, pb DESC");

    Sql().ShowConstraintProperties(grid.get(), "fk_child");
    EXPECT_THAT(Properties(*grid), Contains("constype=FOREIGN KEY"));
    EXPECT_THAT(Properties(*grid), Contains("reftable=parent"));
    EXPECT_THAT(Properties(*grid), Contains("confdeltype=CASCADE"));
    EXPECT_THAT(Properties(*grid), Contains("confupdtype=NO ACTION"));
    EXPECT_THAT(Properties(*grid), Contains("confmatchtype=SIMPLE"));

    // A domain's property grid has 14 rows at fixed positions: name at 1, base type at 2, not-null
    // at 5, namespace at 7, and the check constraint's definition last.
    Sql().ShowTypeProperties(grid.get(), "posint");
    rows = Properties(*grid);
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[1], "Domain name=posint");
    EXPECT_EQ(rows[2], "Base type=int4");
    EXPECT_EQ(rows[5], "Not null=False");
    EXPECT_EQ(rows[7], "Namespace=" + SchemaA);
    EXPECT_EQ(rows.back(), "Check=CONSTRAINT positive CHECK (VALUE > 0)");

    // A table gets 15 statistics rows, from sequential scans to toast index blocks hit. A
    // sequence, with the flag set, gets only the two block counters.
    Sql().FillStatistics(grid.get(), "items", false);
    rows = Properties(*grid);
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_TRUE(rows[0].starts_with("Sequential Scans="));
    EXPECT_TRUE(rows[14].starts_with("Toast Index Blocks Hit="));
    Sql().FillStatistics(grid.get(), "seq1", true);
    EXPECT_THAT(Properties(*grid), ElementsAre("Blocks Read=0", "Blocks Hit=0"));

    Sql().ShowTablespaceProperties(grid.get(), "pg_default");
    EXPECT_THAT(Properties(*grid), Contains("spcname=pg_default"));
}

// A domain over an array type is listed like any other, its base the array's element type
// and its dimensions in typndims.
TEST_F(TPostgreSQLTest, ADomainOverAnArrayIsListedWithItsElementType)
{
    // Both domains wrap arrays, one declared NOT NULL and one two-dimensional with a mixed-case
    // name, so element type, dimension count and quoting are all exercised.
    Exec("CREATE DOMAIN #a#.int_list AS int[] NOT NULL");
    Exec("CREATE DOMAIN #a#.\"Name Grid\" AS varchar(10)[][]");
    auto grid = Grid(1);
    Sql().FillTypes(grid.get());
    // FillTypes lists the fixture's posint and the two new domains; the order is not checked.
    EXPECT_THAT(Rows(*grid, 1), UnorderedElementsAre("Name Grid", "int_list", "posint"));

    Sql().ShowTypeProperties(grid.get(), "int_list");
    std::vector<AnsiString> rows = Properties(*grid);
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[1], "Domain name=int_list");
    EXPECT_EQ(rows[2], "Base type=int4");
    // The base type is the element type int4 and typndims holds the dimension count, 1 here. An
    // absent check constraint gives an empty Check value.
    EXPECT_EQ(rows[5], "Not null=True");
    EXPECT_EQ(rows[7], "Namespace=" + SchemaA);
    EXPECT_EQ(rows[10], "typndims=1");
    EXPECT_EQ(rows.back(), "Check=");
    Sql().ShowTypeProperties(grid.get(), "Name Grid");
    rows = Properties(*grid);
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[2], "Base type=varchar");
    EXPECT_EQ(rows[10], "typndims=2");
}

// The sessions' temporary schemas are no schemas to browse.
TEST_F(TPostgreSQLTest, TheSchemaListLeavesOutTemporarySchemas)
{
    // A temporary table makes the server create this session's temporary and toast-temporary
    // namespaces. The assertions confirm both exist, so the filter below is really tested.
    Exec("CREATE TEMPORARY TABLE scratch (a text)");
    // The underscores are escaped because an unescaped underscore is a single-character wildcard
    // in LIKE.
    ASSERT_NE(Scalar("SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'pg\\_temp\\_%'"), "0");
    ASSERT_NE(
        Scalar("SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'pg\\_toast\\_temp\\_%'"),
        "0");
    TStrings schemas;
    Sql().FillSchemas(&schemas);
    for (const AnsiString& schema : Lines(schemas)) {
        EXPECT_FALSE(schema.starts_with("pg_temp_")) << schema;
        EXPECT_FALSE(schema.starts_with("pg_toast_temp_")) << schema;
    }
    // Only the temporary namespaces are left out; the ordinary toast schema is still listed.
    EXPECT_THAT(Lines(schemas), Contains("pg_toast"));
    EXPECT_THAT(Lines(schemas), Contains(SchemaA));
}

TEST_F(TPostgreSQLTest, NamedListsAndTheUsersStatement)
{
    // The list starts with a stale entry, so the result shows FillInheritance replaces the
    // contents rather than appending. A table without parents leaves the list empty.
    TStrings list{"stale"};
    Sql().FillInheritance(&list, "inh");
    EXPECT_THAT(Lines(list), ElementsAre(SchemaA + ".base1", SchemaB + ".base2"));
    Sql().FillInheritance(&list, "items");
    EXPECT_THAT(Lines(list), IsEmpty());

    Sql().FillTablespaceNames(&list);
    // These are the two tablespaces a server has when none were added; the grid's header is the
    // catalog column name.
    EXPECT_THAT(Lines(list), ElementsAre("pg_default", "pg_global"));
    auto grid = Grid(1);
    Sql().FillTablespaces(grid.get());
    EXPECT_THAT(Rows(*grid, 1), ElementsAre("pg_default", "pg_global"));
    EXPECT_EQ(grid->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "spcname");
    Sql().FillTypes(grid.get());
    EXPECT_THAT(Rows(*grid, 1), ElementsAre("posint"));

    // OpenUsers opens the given query. The loop scans every row for the qdb login with its
    // attribute words joined by ", ".
    auto users = NewQuery(TDatabaseManager::Instance()->GetCurrent(), false);
    Sql().OpenUsers(users);
    bool found = false;
    for (users->First(); !users->Eof(); users->Next())
        found |= users->FieldByName("USERNAME")->AsString() == "qdb" &&
                 users->FieldByName("ATTRIBUTES")->AsString() == "superuser, create database";
    EXPECT_TRUE(found);
}

TEST_F(TPostgreSQLTest, ProgramsListFunctionsProceduresAndTriggersByOid)
{
    auto grid = Grid(3);
    // With the first four flags set, the list holds functions, the procedure and the triggers.
    // Routine names carry their argument types in internal spelling (int4), and the third cell
    // holds the OID. Both sides are sorted because the server's order is not fixed.
    Sql().FillPrograms(grid.get(), true, true, true, true, false, false);
    // Resolves a signature in the first schema to its oid through a regprocedure cast, the value
    // the third grid column should show.
    const auto oidOf = [&](const AnsiString& signature) {
        return Scalar("SELECT '#a#." + signature + "'::regprocedure::oid");
    };
    const AnsiString trigger = "SELECT oid FROM pg_trigger WHERE tgrelid = '#a#.items'::regclass "
                               "AND tgname = ";
    EXPECT_THAT(
        Sorted(Rows(*grid, 3)),
        ElementsAreArray(Sorted(
            {"f(int4)||" + oidOf("f(int)"), "f(text, text)||" + oidOf("f(text,text)"),
             "p(int4)||" + oidOf("p(int)"), "plus1(int4)||" + oidOf("plus1(int)"),
             "srf()||" + oidOf("srf()"), "trgf()||" + oidOf("trgf()"),
             "trg_a||" + Scalar(trigger + "'trg_a'"), "trg_b||" + Scalar(trigger + "'trg_b'")})));
    // Each row's image gives its kind: trg_ names are triggers, p( is the procedure, and every
    // other row is a function.
    for (int row = 0; row < grid->GetRowCount(); ++row) {
        const AnsiString name = grid->GetCells(0, row);
        const int expected = name.starts_with("trg_") ? okTrigger
                             : name.starts_with("p(") ? okProcedure
                                                      : okFunction;
        EXPECT_EQ(grid->GetImage(row), expected) << name;
    }

    // With only the second flag set, the five functions remain (both f overloads, plus1, srf and
    // trgf), and the procedure and triggers drop out.
    Sql().FillPrograms(grid.get(), false, true, false, false, false, false);
    EXPECT_EQ(grid->GetRowCount(), 5);
    Sql().FillPrograms(grid.get(), false, false, false, false, false, false);
    EXPECT_EQ(grid->GetRowCount(), 0);

    TStrings insert, items;
    // Display items split the name and the argument list into separate columns. Image 0 marks a
    // function and image 1 marks a procedure.
    Sql().FillProgramNames(&insert, &items);
    EXPECT_THAT(Lines(insert), Contains("f(text, text)"));
    EXPECT_THAT(Lines(items), Contains("\\image{0}\\column{}srf\\column{}()"));
    EXPECT_THAT(Lines(items), Contains("\\image{1}\\column{}p\\column{}(int4)"));

    // Triggers of a relation another user owns are not listed.
    Exec("DROP ROLE IF EXISTS #a#_owner");
    Exec("CREATE ROLE #a#_owner");
    Exec("ALTER TABLE #a#.items OWNER TO #a#_owner");
    Sql().FillPrograms(grid.get(), false, false, false, true, false, false);
    // Ownership is handed back and the role dropped before the check, so a failed expectation
    // still leaves the fixture's table in its usual state.
    Exec("ALTER TABLE #a#.items OWNER TO qdb");
    Exec("DROP ROLE #a#_owner");
    EXPECT_EQ(grid->GetRowCount(), 0);
}

TEST_F(TPostgreSQLTest, SourcesHaveTheirLayout)
{
    TStrings lines;
    // A function's source is laid out one clause per line, qualified with the schema and carrying
    // argument names, with the body between $function$ markers.
    Sql().GetSource(&lines, Scalar("SELECT '#a#.f(int)'::regprocedure::oid"), okFunction);
    EXPECT_THAT(Lines(lines), ElementsAre("CREATE OR REPLACE FUNCTION " + SchemaA + ".f(a integer)",
                                          " RETURNS integer", " LANGUAGE sql", " IMMUTABLE",
                                          "AS $function$select a + 1$function$;"));

    // A multi-line plpgsql body keeps its own lines, and an argument default is written out with
    // its cast. Quotes inside the body stay doubled.
    Sql().GetSource(&lines, Scalar("SELECT '#a#.f(text,text)'::regprocedure::oid"), okFunction);
    EXPECT_THAT(Lines(lines),
                ElementsAre("CREATE OR REPLACE FUNCTION " + SchemaA +
                                ".f(a text, b text DEFAULT 'z'::text)",
                            " RETURNS text", " LANGUAGE plpgsql", " STABLE STRICT SECURITY DEFINER",
                            "AS $function$", "begin", "  raise notice 'it''s %', a;",
                            "  return a || b;", "end;", "$function$;"));

    Sql().GetSource(&lines, Scalar("SELECT '#a#.srf()'::regprocedure::oid"), okFunction);
    EXPECT_EQ(lines[1], " RETURNS SETOF integer");

    // The test server replaces triggers in place.
    Sql().GetSource(&lines,
                    Scalar("SELECT oid FROM pg_trigger WHERE tgname = 'trg_b' AND "
                           "tgrelid = '#a#.items'::regclass"),
                    okTrigger);
    EXPECT_THAT(Lines(lines),
                ElementsAre("CREATE OR REPLACE TRIGGER trg_b BEFORE INSERT OR UPDATE ON " +
                            SchemaA + ".items FOR EACH ROW EXECUTE FUNCTION " + SchemaA +
                            ".trgf();"));

    // No name leaves the lines alone; an OID of nothing, or above 2^31, or no OID at all
    // gives no text and no error.
    lines.SetText("kept");
    // An empty OID leaves the lines exactly as they were, unlike the invalid OIDs below, which
    // empty the list.
    Sql().GetSource(&lines, "", okFunction);
    EXPECT_THAT(Lines(lines), ElementsAre("kept"));
    // Each value is tried as a function and as a trigger. The lines are reset to "kept" before
    // every call, so an empty result shows that GetSource cleared them rather than leaving them
    // untouched.
    for (const AnsiString name : {"4294967295", "2147483648", "99999999999", "1; drop"}) {
        for (const ObjectKind kind : {okFunction, okTrigger}) {
            lines.SetText("kept");
            EXPECT_NO_THROW(Sql().GetSource(&lines, name, kind)) << name;
            EXPECT_THAT(Lines(lines), IsEmpty()) << name;
        }
    }
}

TEST_F(TPostgreSQLTest, RebuiltSourcesRecreateTheSameObjects)
{
    // Records, for every program, the source GetSource gives, the server's current definition and
    // an identity that still finds the object after it is dropped and created again.
    auto grid = Grid(3);
    Sql().FillPrograms(grid.get(), false, true, true, true, false, false);
    struct Program {
        AnsiString source;
        AnsiString definition;
        AnsiString identity; // regprocedure text, or the trigger's name
        bool trigger;
    };
    std::vector<Program> programs;
    for (int row = 0; row < grid->GetRowCount(); ++row) {
        const bool trigger = grid->GetImage(row) == okTrigger;
        const AnsiString oid = grid->GetCells(2, row);
        TStrings lines;
        Sql().GetSource(&lines, oid, trigger ? okTrigger : okFunction);
        programs.push_back(
            {lines.Text(),
             Scalar(trigger ? "SELECT pg_get_triggerdef(" + oid + ")"
                            : "SELECT pg_get_functiondef(" + oid + ")"),
             trigger ? grid->GetCells(0, row) : Scalar("SELECT " + oid + "::regprocedure::text"),
             trigger});
    }
    ASSERT_EQ(programs.size(), 8u);

    // DROP FUNCTION does not remove a procedure, so the procedure is told apart by its
    // schema-qualified p( prefix. CASCADE also removes the triggers that depend on trgf, and the
    // next check expects that.
    for (const Program& program : programs)
        if (!program.trigger)
            Exec(AnsiString(program.identity.starts_with(SchemaA + ".p(") ? "DROP PROCEDURE "
                                                                          : "DROP FUNCTION ") +
                 program.identity + " CASCADE");
    EXPECT_EQ(Scalar("SELECT count(*) FROM pg_trigger WHERE tgrelid = '#a#.items'::regclass"), "0");

    // stable_partition puts every routine ahead of the triggers while keeping their relative
    // order, so trgf exists again before any trigger that calls it is created.
    std::stable_partition(programs.begin(), programs.end(),
                          [](const Program& program) { return !program.trigger; });
    // The recreated object's server definition must equal the one recorded, found by regprocedure
    // text for a routine and by name on items for a trigger.
    for (const Program& program : programs) {
        Exec(program.source);
        const AnsiString now =
            program.trigger
                ? Scalar("SELECT pg_get_triggerdef(oid) FROM pg_trigger WHERE tgname = '" +
                         program.identity + "' AND tgrelid = '#a#.items'::regclass")
                : Scalar("SELECT pg_get_functiondef('" + program.identity + "'::regprocedure)");
        EXPECT_EQ(now, program.definition) << program.source;
    }
}

// Routines with every attribute the server keeps and triggers with every clause, a
// constraint trigger among them, are listed, and their sources compile back over them
// unchanged: the server's own definition is the same before and after.
class TPostgreSQLCompileTest : public TPostgreSQLTest
{
  protected:
    void SetUp() override
    {
        TPostgreSQLTest::SetUp();
        // If the base fixture failed or skipped, creating the programs would only add failures on
        // an unusable connection, so SetUp stops there.
        if (HasFatalFailure() || IsSkipped())
            return;
        for (const char* statement : Programs)
            Exec(statement);
    }

    // The programs list's rows whose name starts with one of the test's own names.
    struct Program {
        AnsiString name;
        AnsiString oid;
        ObjectKind kind;
    };
    // Keeps only rows named with the test's x_ prefix, taking name, OID and the image cast back to
    // a kind.
    std::vector<Program> ListedPrograms()
    {
        auto grid = Grid(3);
        Sql().FillPrograms(grid.get(), false, true, true, true, false, false);
        std::vector<Program> programs;
        for (int row = 0; row < grid->GetRowCount(); ++row)
            if (grid->GetCells(0, row).starts_with("x_"))
                programs.push_back({grid->GetCells(0, row), grid->GetCells(2, row),
                                    ObjectKind(grid->GetImage(row))});
        return programs;
    }

    // The server's definition of a listed program; a trigger is found by its name, as a
    // trigger dropped and created again has another OID.
    AnsiString Definition(const Program& program)
    {
        if (program.kind != okTrigger)
            return Scalar("SELECT pg_get_functiondef(" + program.oid + ")");
        return Scalar("SELECT pg_get_triggerdef(oid) FROM pg_trigger WHERE tgname = '" +
                      program.name + "' AND tgrelid = '#a#.x_watch'::regclass");
    }

    // Compile's messages are the result; the column and line outputs are not read.
    std::vector<AnsiString> Compile(const Program& program, const AnsiString& source)
    {
        TStrings messages;
        int column = 0, line = 0;
        Sql().Compile(program.oid, program.kind, source, &messages, &column, &line);
        return messages.Lines();
    }

    AnsiString Source(const Program& program)
    {
        TStrings lines;
        Sql().GetSource(&lines, program.oid, program.kind);
        return lines.Text();
    }

    // The routines cover cost, row estimates, parallel safety, SET clauses, leakproof, security
    // definer, window and support functions, and a procedure. The triggers cover UPDATE OF, WHEN,
    // arguments with a quote, a transition table and a deferrable constraint trigger.
    static constexpr const char* Programs[] = {
        R"sql(CREATE FUNCTION #a#.x_pinned(x int) RETURNS int LANGUAGE plpgsql
          STABLE STRICT LEAKPROOF SECURITY DEFINER PARALLEL SAFE COST 7
          SET search_path = pg_catalog, pg_temp SET work_mem = '2MB'
          AS $$ begin return x; end $$)sql",
        R"sql(CREATE FUNCTION #a#.x_rows() RETURNS SETOF int LANGUAGE sql ROWS 42
          PARALLEL RESTRICTED AS 'select 1')sql",
        R"sql(CREATE FUNCTION #a#.x_rank() RETURNS bigint LANGUAGE internal WINDOW IMMUTABLE
          AS 'window_rank')sql",
        R"sql(CREATE FUNCTION #a#.x_like(a text, b text) RETURNS boolean LANGUAGE internal
          IMMUTABLE SUPPORT textlike_support AS 'textlike')sql",
        R"sql(CREATE PROCEDURE #a#.x_proc(x int) LANGUAGE plpgsql SECURITY DEFINER
          SET search_path = pg_catalog AS $$ begin perform x; end $$)sql",
        R"sql(CREATE TABLE #a#.x_watch (n int, m int))sql",
        R"sql(CREATE TRIGGER x_update_of BEFORE UPDATE OF n, m ON #a#.x_watch FOR EACH ROW
          WHEN (OLD.n IS DISTINCT FROM NEW.n) EXECUTE FUNCTION #a#.trgf('one', 'it''s'))sql",
        R"sql(CREATE TRIGGER x_referencing AFTER INSERT ON #a#.x_watch
          REFERENCING NEW TABLE AS fresh FOR EACH STATEMENT EXECUTE FUNCTION #a#.trgf())sql",
        R"sql(CREATE CONSTRAINT TRIGGER x_constraint AFTER INSERT OR UPDATE ON #a#.x_watch
          DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN (NEW.n > 0)
          EXECUTE FUNCTION #a#.trgf('c'))sql",
    };
};

TEST_F(TPostgreSQLCompileTest, SourcesCompileBackOverTheirObjectsUnchanged)
{
    const std::vector<Program> programs = ListedPrograms();
    std::vector<AnsiString> names;
    for (const Program& program : programs)
        names.push_back(program.name);
    EXPECT_THAT(Sorted(names),
                ElementsAre("x_constraint", "x_like(text, text)", "x_pinned(int4)", "x_proc(int4)",
                            "x_rank()", "x_referencing", "x_rows()", "x_update_of"));

    // Each listed source is compiled back over its own object. The only message must be "Compile
    // ok", and the server's definition must be unchanged.
    for (const Program& program : programs) {
        const AnsiString before = Definition(program);
        const AnsiString source = Source(program);
        EXPECT_THAT(Compile(program, source), ElementsAre("Compile ok")) << source;
        EXPECT_EQ(Definition(program), before) << source;
    }
    // Exactly three triggers on x_watch means compiling neither duplicated nor lost one.
    EXPECT_EQ(Scalar("SELECT count(*) FROM pg_trigger WHERE tgrelid = '#a#.x_watch'::regclass"),
              "3");
}

// A constraint trigger is dropped and created again in one transaction: a changed source
// takes its place, a failing one leaves it as it was, and the user's open transaction stays
// open with its work.
TEST_F(TPostgreSQLCompileTest, AConstraintTriggerIsReplacedWholeOrNotAtAll)
{
    // The list is read again on each call, because a dropped and recreated constraint trigger gets
    // a new OID, and Compile needs the current one. If the trigger is missing, a failure is
    // recorded and an empty Program comes back.
    const auto find = [&] {
        for (const Program& program : ListedPrograms())
            if (program.name == "x_constraint")
                return program;
        ADD_FAILURE() << "x_constraint is not listed";
        return Program{};
    };
    const Program trigger = find();
    const AnsiString source = Source(trigger);
    ASSERT_TRUE(source.starts_with("CREATE CONSTRAINT TRIGGER x_constraint ")) << source;

    AnsiString changed = source;
    // The search uses the server's lower-case spelling, and 11 is the length of "(new.n > 0)", so
    // exactly that text is replaced.
    changed.replace(changed.find("(new.n > 0)"), 11, "(new.n > 5)");
    EXPECT_THAT(Compile(trigger, changed), ElementsAre("Compile ok"));
    EXPECT_THAT(Definition(trigger), ::testing::HasSubstr("(new.n > 5)"));

    // The successful compile replaced the trigger, so it is looked up again for its new OID before
    // being compiled over.
    const Program again = find();
    const AnsiString kept = Definition(again);
    // The source calls a function that does not exist, so creation fails. The messages must name
    // it, and the definition must still match the one from before the attempt.
    const std::vector<AnsiString> failed =
        Compile(again, Named("CREATE CONSTRAINT TRIGGER x_constraint AFTER INSERT ON "
                             "#a#.x_watch FOR EACH ROW EXECUTE FUNCTION #a#.no_such()"));
    EXPECT_THAT(failed, Not(Contains("Compile ok")));
    EXPECT_THAT(failed, Contains(::testing::HasSubstr("no_such")));
    EXPECT_EQ(Definition(again), kept);

    // The insert goes through the current connection inside the user's own transaction, and the
    // compile then runs while that transaction is open.
    const auto connection = TDatabaseManager::Instance()->GetCurrent()->GetConnection();
    connection->StartTransaction();
    connection->Execute(Named("INSERT INTO #a#.x_watch VALUES (-1, 0)"));
    EXPECT_THAT(Compile(find(), source), ElementsAre("Compile ok"));
    // After Compile the transaction is still open and still holds the inserted row, so Compile
    // neither committed nor rolled back the user's work.
    EXPECT_TRUE(connection->InTransaction());
    {
        auto query = NewQuery(TDatabaseManager::Instance()->GetCurrent(), false);
        query->Open(Named("SELECT count(*) FROM #a#.x_watch"));
        EXPECT_EQ(query->GetFields()->Fields(0).AsString(), "1");
    }
    // Rolling back also reverts the compile to the >5 definition, so Compile's drop and create ran
    // inside the user's transaction.
    connection->Rollback();
    EXPECT_EQ(Definition(find()), kept);
}

TEST_F(TPostgreSQLTest, MissingObjectsGiveEmptyResultsNotErrors)
{
    // Any error box a lookup raises during this test is captured, so each step also proves no
    // message was shown.
    ErrorBoxes boxes;
    auto grid = Grid(11);
    EXPECT_EQ(Sql().GetRelationOid("nothing"), "0");
    Sql().FillIndexes(grid.get(), "nothing");
    EXPECT_EQ(grid->GetRowCount(), 0);
    Sql().FillConstraints(grid.get(), "no'thing");
    EXPECT_EQ(grid->GetRowCount(), 0);
    // Property grids for a missing object still produce their labelled rows, with empty values.
    Sql().ShowIndexProperties(grid.get(), "nothing");
    EXPECT_EQ(Properties(*grid).back(), "Columns=");
    Sql().ShowTypeProperties(grid.get(), "nothing");
    EXPECT_EQ(Properties(*grid).back(), "Check=");
    Sql().ShowSequenceProperties(grid.get(), "nothing");
    EXPECT_EQ(Properties(*grid)[0], "Current value=");
    EXPECT_EQ(Sql().GetKeyColumnNames("4294967295", "{1,2}"), "");
    // The argument list is space-separated type OIDs. The OID that resolves to no type contributes
    // nothing, and 23 reads as int4.
    EXPECT_EQ(Sql().GetArgTypeNames("4294967295 23"), "int4");
    EXPECT_THAT(boxes.Messages, IsEmpty());

    // Before the first SetCurrentSchema every namespace filter matches nothing.
    Sql().SchemaOid = "";
    Sql().FillTables(grid.get(), false, "qdbtest");
    Sql().FillTypes(grid.get());
    Sql().FillPrograms(grid.get(), false, true, true, true, false, false);
    EXPECT_EQ(grid->GetRowCount(), 0);
    EXPECT_THAT(boxes.Messages, IsEmpty());
}

// Every statement of the dialect runs on the server: no filler shows an "Error" box and no
// other operation raises.
TEST_F(TPostgreSQLTest, NoStatementFailsOnTheServer)
{
    // Calls most of the dialect's readers and fillers once against the fixture's objects, across
    // both system flags and several tables. The only checks are that the box list stays empty and
    // that programs were found.
    ErrorBoxes boxes;
    auto grid = Grid(11, true);
    TStrings a, b;
    Sql().ProbePrettyExpr();
    Sql().ReadCurrentUser();
    Sql().ReadVersion();
    Sql().FillSchemas(&a);
    Sql().SetCurrentSchema(SchemaA);
    Sql().FillTableNames(&a);
    for (const bool system : {false, true}) {
        grid->Clear();
        Sql().FillTables(grid.get(), system, "qdbtest");
        Sql().FillViews(grid.get(), system, "0");
        Sql().FillSequences(grid.get(), system, "0");
    }
    Sql().FillCompletionObjects(&a, &b);
    // Every per-table filler runs for each of these tables, including the mixed-case name.
    for (const AnsiString table : {"items", "child", "meas", "inh", "Mixed Case"}) {
        Sql().FillInheritance(&a, table);
        Sql().FillColumnNames(&a, &b, table);
        Sql().FillColumns(grid.get(), table);
        Sql().FillIndexes(grid.get(), table);
        Sql().FillConstraints(grid.get(), table);
        Sql().FillStatistics(grid.get(), table, false);
        Sql().ShowTableProperties(grid.get(), table);
    }
    Sql().FillStatistics(grid.get(), "seq1", true);
    Sql().ShowViewProperties(grid.get(), "v_items");
    Sql().ShowSequenceProperties(grid.get(), "child_id_seq");
    Sql().ShowIndexProperties(grid.get(), "Mixed Idx");
    Sql().ShowConstraintProperties(grid.get(), "ck_pos");
    Sql().ShowTablespaceProperties(grid.get(), "pg_global");
    Sql().ShowTypeProperties(grid.get(), "posint");
    Sql().FillAllIndexes(grid.get());
    Sql().FillAllConstraints(grid.get());
    Sql().FillTablespaceNames(&a);
    Sql().FillTablespaces(grid.get());
    Sql().FillTypes(grid.get());
    Sql().OpenUsers(NewQuery(TDatabaseManager::Instance()->GetCurrent(), false));
    Sql().FillProgramNames(&a, &b);
    Sql().FillPrograms(grid.get(), false, true, true, true, true, true);
    // The row count is kept so the loop below covers every program; 865 asserts it is not zero.
    const int programs = grid->GetRowCount();
    // A three-column grid is filled the same way, because the earlier tests read the OID from the
    // third cell of that layout.
    auto copy = Grid(3);
    Sql().FillPrograms(copy.get(), false, true, true, true, true, true);
    for (int row = 0; row < programs; ++row)
        Sql().GetSource(&a, copy->GetCells(2, row), ObjectKind(copy->GetImage(row)));
    Sql().RebuildIndex("child_pa_idx");
    EXPECT_GT(programs, 0);
    EXPECT_THAT(boxes.Messages, IsEmpty());
}

TEST_F(TPostgreSQLTest, DisabledTriggersDoNotFireUntilEnabledAgain)
{
    Exec("CREATE TABLE #a#.\"Log Table\" (n int)");
    Exec("CREATE TABLE #a#.\"Watched\" (n int)");
    Exec("CREATE FUNCTION #a#.logf() RETURNS trigger LANGUAGE plpgsql AS "
         "$$ begin insert into #a#.\"Log Table\" values (new.n); return new; end $$");
    Exec("CREATE TRIGGER \"Log It\" AFTER INSERT ON #a#.\"Watched\" FOR EACH ROW "
         "EXECUTE FUNCTION #a#.logf()");
    // The trigger's OID, the value DisableTrigger and EnableTrigger take.
    const AnsiString oid = Scalar("SELECT oid FROM pg_trigger WHERE tgname = 'Log It'");
    // Inserts n into the watched table and returns how many log rows hold n, which is "1" when the
    // trigger fired and "0" when it did not.
    const auto logged = [&](int n) {
        Exec("INSERT INTO #a#.\"Watched\" VALUES (" + std::to_string(n) + ")");
        return Scalar("SELECT count(*) FROM #a#.\"Log Table\" WHERE n = " + std::to_string(n));
    };
    EXPECT_TRUE(Sql().CanSwitchTriggers());
    Sql().DisableTrigger(oid);
    EXPECT_EQ(logged(1), "0");
    Sql().EnableTrigger(oid);
    EXPECT_EQ(logged(2), "1");
    // Not an OID: nothing is sent.
    EXPECT_NO_THROW(Sql().DisableTrigger("Log It"));
    // The row is still logged, so the call with the trigger's name left the trigger enabled.
    EXPECT_EQ(logged(3), "1");
}
