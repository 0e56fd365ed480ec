/*
 * Tests how TAddColumnStatement builds the ALTER TABLE ... ADD text of a new column, the separate
 * COMMENT ON statement where the server has one, and the suggested check name. Each table-driven
 * case begins from the same filled entries and changes one or two fields, so the expected text
 * shows exactly what that field adds or drops. The dialect is built on a null connection, so the
 * quoting seen here comes from the base ISQL rules alone.
 */
#include "browser/TAddColumnStatement.h"

#include <gtest/gtest.h>

#include "core/access/TDatabaseManager.h"
#include "dialects/ISQL.h"

namespace
{

// A dialect that quotes as the base one does and reaches no server.
class TPlainDialect : public ISQL
{
  public:
    TPlainDialect() : ISQL(nullptr) {}
};

// Baseline entries with every field set except ConstraintName, Condition and Comment; for Oracle
// they give "NUMBER(10, 2) DEFAULT 0 NOT NULL".
TColumnEntries Bonus()
{
    TColumnEntries entries;
    entries.Table = "EMP";
    entries.Column = "BONUS";
    entries.DataType = "NUMBER";
    entries.Length = "10";
    entries.Precision = "2";
    entries.Default = "0";
    entries.NotNull = true;
    return entries;
}

} // namespace

// Across the cases: an empty Default still leaves its blank, giving two spaces before NOT NULL;
// Precision without Length drops the whole "(10, 2)"; a ConstraintName with no Condition writes
// nothing; a character type's default is quoted with its quotes doubled, whatever the case of the
// type name; an empty Column gives an empty result.
TEST(TAddColumnStatement, ComposesTheAlterTableOfEveryField)
{
    TPlainDialect sql;
    // A plain function pointer is enough for change, because no case's lambda captures anything.
    struct Case {
        const char* what;
        void (*change)(TColumnEntries&);
        const char* expected;
    } cases[] = {
        {"all fields", [](TColumnEntries&) {},
         "ALTER TABLE EMP\n ADD BONUS\n NUMBER(10, 2) DEFAULT 0 NOT NULL;"},
        {"no default", [](TColumnEntries& e) { e.Default = ""; },
         "ALTER TABLE EMP\n ADD BONUS\n NUMBER(10, 2)  NOT NULL;"},
        {"precision without length", [](TColumnEntries& e) { e.Length = ""; },
         "ALTER TABLE EMP\n ADD BONUS\n NUMBER DEFAULT 0 NOT NULL;"},
        {"name without condition", [](TColumnEntries& e) { e.ConstraintName = "C1"; },
         "ALTER TABLE EMP\n ADD BONUS\n NUMBER(10, 2) DEFAULT 0 NOT NULL;"},
        {"condition without name", [](TColumnEntries& e) { e.Condition = "BONUS > 0"; },
         "ALTER TABLE EMP\n ADD BONUS\n NUMBER(10, 2) DEFAULT 0 NOT NULL CHECK(BONUS > 0);"},
        {"named check",
         [](TColumnEntries& e) {
             e.Condition = "BONUS > 0";
             e.ConstraintName = "C1";
         },
         "ALTER TABLE EMP\n ADD BONUS\n NUMBER(10, 2) DEFAULT 0 NOT NULL CONSTRAINT C1 "
         "CHECK(BONUS > 0);"},
        {"character default quoted, quotes doubled",
         [](TColumnEntries& e) {
             e.DataType = "varchar";
             e.Default = "O'Neil";
             e.Precision = "";
             e.NotNull = false;
         },
         "ALTER TABLE EMP\n ADD BONUS\n varchar(10) DEFAULT 'O''Neil';"},
        {"upper-case character type quoted too",
         [](TColumnEntries& e) {
             e.DataType = "VARCHAR";
             e.Default = "abc";
             e.Precision = "";
         },
         "ALTER TABLE EMP\n ADD BONUS\n VARCHAR(10) DEFAULT 'abc' NOT NULL;"},
        {"table name needing quotes", [](TColumnEntries& e) { e.Table = "my emp"; },
         "ALTER TABLE \"my emp\"\n ADD BONUS\n NUMBER(10, 2) DEFAULT 0 NOT NULL;"},
        {"no column name", [](TColumnEntries& e) { e.Column = ""; }, ""},
    };
    // Each case edits a fresh copy of the baseline, so no change carries into the next case.
    for (const Case& c : cases) {
        TColumnEntries entries = Bonus();
        c.change(entries);
        EXPECT_EQ(TAddColumnStatement::Build(sql, stype::Oracle, entries), c.expected) << c.what;
    }
}

TEST(TAddColumnStatement, CommentOnlyWhenTypedAndInTheServersOwnForm)
{
    TPlainDialect sql;
    TColumnEntries entries = Bonus();
    EXPECT_EQ(TAddColumnStatement::CommentStatement(sql, stype::PostgreSQL, entries), "");

    // The quote in the comment shows the doubling, and the mixed-case name shows each server's
    // folding: bonus for PostgreSQL, BONUS for Oracle.
    entries.Comment = "it's";
    entries.Column = "Bonus";
    EXPECT_EQ(TAddColumnStatement::CommentStatement(sql, stype::PostgreSQL, entries),
              "COMMENT ON COLUMN EMP.bonus IS 'it''s';");
    EXPECT_EQ(TAddColumnStatement::CommentStatement(sql, stype::Oracle, entries),
              "COMMENT ON COLUMN EMP.BONUS IS 'it''s';");
    // For MSSQL the comment form is None, so no statement is written.
    EXPECT_EQ(TAddColumnStatement::CommentStatement(sql, stype::MSSQL, entries), "");
    EXPECT_EQ(TAddColumnStatement::CommentForm(stype::MSSQL), TCommentForm::None);

    // MySQL has no comment statement: the comment is part of the column's definition.
    EXPECT_EQ(TAddColumnStatement::CommentStatement(sql, stype::MySQL, entries), "");
    EXPECT_EQ(TAddColumnStatement::Build(sql, stype::MySQL, entries),
              "ALTER TABLE EMP\n ADD Bonus\n NUMBER(10, 2) DEFAULT 0 NOT NULL COMMENT 'it''s';");
    // A named check is a constraint of the table there.
    entries.Condition = "Bonus > 0";
    entries.ConstraintName = "C1";
    EXPECT_EQ(TAddColumnStatement::Build(sql, stype::MySQL, entries),
              "ALTER TABLE EMP\n ADD Bonus\n NUMBER(10, 2) DEFAULT 0 NOT NULL COMMENT 'it''s',\n "
              "ADD CONSTRAINT C1 CHECK(Bonus > 0);");
}

// Each typed name is quoted exactly once in both statements: the column added and the one
// the comment names are the same.
TEST(TAddColumnStatement, TypedNameQuotedOnceInBothStatements)
{
    // "Bonus" is added as typed but named bonus in the comment, matching the lower-case folding; a
    // blank, a reserved word or backquotes bring double quotes, and a name already in double
    // quotes is left as it is.
    TPlainDialect sql;
    struct Case {
        const char* typed;
        const char* added;
        const char* commented;
    } const cases[] = {
        {"bonus", "bonus", "bonus"},
        {"Bonus", "Bonus", "bonus"},
        {"\"My Col\"", "\"My Col\"", "\"My Col\""},
        {"my col", "\"my col\"", "\"my col\""},
        {"order", "\"order\"", "\"order\""},
        {"\"a\"\"b.c\"", "\"a\"\"b.c\"", "\"a\"\"b.c\""},
        {"`x y`", "\"x y\"", "\"x y\""},
    };
    for (const Case& c : cases) {
        TColumnEntries entries = Bonus();
        entries.Column = c.typed;
        // A non-empty comment makes CommentStatement write its statement, while Build for
        // PostgreSQL still carries no COMMENT clause.
        entries.Comment = "n";
        EXPECT_EQ(TAddColumnStatement::Build(sql, stype::PostgreSQL, entries),
                  "ALTER TABLE EMP\n ADD " + AnsiString(c.added) +
                      "\n NUMBER(10, 2) DEFAULT 0 NOT NULL;")
            << c.typed;
        EXPECT_EQ(TAddColumnStatement::CommentStatement(sql, stype::PostgreSQL, entries),
                  "COMMENT ON COLUMN EMP." + AnsiString(c.commented) + " IS 'n';")
            << c.typed;
    }
}

TEST(TAddColumnStatement, SuggestsTheCheckNameFromTableAndColumn)
{
    // The schema part before the dot is dropped, blanks are kept, and _CHK is appended, so
    // "SCOTT.EMP" with "SAL" gives EMP_SAL_CHK.
    EXPECT_EQ(TAddColumnStatement::SuggestConstraintName("SCOTT.EMP", "SAL"), "EMP_SAL_CHK");
    EXPECT_EQ(TAddColumnStatement::SuggestConstraintName("EMP", "SAL"), "EMP_SAL_CHK");
    EXPECT_EQ(TAddColumnStatement::SuggestConstraintName("my emp", "a b"), "my emp_a b_CHK");
}
