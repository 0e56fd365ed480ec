/*
 * Tests the index and constraint builders, TIndexStatement and TConstraintStatement, and their
 * suggested names. Each case changes one or two fields of a shared starting set of entries and
 * compares the whole text for one server. The expected strings show where the kinds differ: a
 * primary key or unique index becomes ALTER TABLE ... ADD CONSTRAINT, a plain index becomes CREATE
 * INDEX, and the SQL Server form adds a WITH list and has no closing semicolon.
 */
#include <gtest/gtest.h>

#include "browser/TConstraintStatement.h"
#include "browser/TIndexStatement.h"
#include "dialects/ISQL.h"

namespace
{

// A dialect that quotes as the base one does and reaches no server.
class TPlainDialect : public ISQL
{
  public:
    TPlainDialect() : ISQL(nullptr) {}
};

// A plain index IX1 on T(A, B); Kind keeps its constructed value, which the first case shows to
// give a plain CREATE INDEX.
TIndexEntries IndexOnT()
{
    TIndexEntries entries;
    entries.Table = "T";
    entries.Name = "IX1";
    entries.Columns = {"A", "B"};
    return entries;
}

// A foreign key named EMP_DEPT_FK from EMP(DEPTNO) to DEPT(A, B); every constraint case starts
// from it.
TConstraintEntries ForeignKey()
{
    TConstraintEntries entries;
    entries.Name = "EMP_DEPT_FK";
    entries.Table = "EMP";
    entries.Columns = {"DEPTNO"};
    entries.RefTable = "DEPT";
    entries.RefColumns = {"A", "B"};
    return entries;
}

} // namespace

// Recompute set to false is what writes STATISTICS_NORECOMPUTE, and a name or column with a blank
// or a quote is put in double quotes with the quote doubled. With no column chosen the result is
// empty.
TEST(TIndexStatement, ComposesEachKindAndTheSqlServerOptions)
{
    TPlainDialect sql;
    struct Case {
        const char* what;
        ServerType server;
        void (*change)(TIndexEntries&);
        const char* expected;
    } cases[] = {
        {"index", stype::PostgreSQL, [](TIndexEntries&) {}, "CREATE INDEX IX1\n    ON T(A, B) ;"},
        {"primary key using index", stype::Oracle,
         [](TIndexEntries& e) {
             e.Kind = TIndexKind::PrimaryKey;
             e.UsingIndex = true;
         },
         "ALTER TABLE T\n\tADD CONSTRAINT IX1\n\tPRIMARY KEY (A, B) \n\tUSING INDEX;"},
        {"unique", stype::MySQL, [](TIndexEntries& e) { e.Kind = TIndexKind::Unique; },
         "ALTER TABLE T\n\tADD CONSTRAINT IX1\n\tUNIQUE (A, B) ;"},
        {"a name and columns with a blank and a quote", stype::Firebird,
         [](TIndexEntries& e) {
             e.Name = "my ix";
             e.Columns = {"co\"l"};
         },
         "CREATE INDEX \"my ix\"\n    ON T(\"co\"\"l\") ;"},
        {"sql server options", stype::MSSQL,
         [](TIndexEntries& e) {
             e.FillFactor = "80";
             e.Pad = true;
             e.SortInTempdb = true;
             e.Recompute = false;
             e.IgnoreDuplicates = true; // counts only for a unique index
         },
         "CREATE NONCLUSTERED \nINDEX IX1\n\tON T(A, B) \n\tWITH PAD_INDEX\n\t, FILLFACTOR = "
         "80\n\t, SORT_IN_TEMPDB\n\t, STATISTICS_NORECOMPUTE"},
        {"sql server unique clustered", stype::MSSQL,
         [](TIndexEntries& e) { e.Unique = e.Clustered = e.IgnoreDuplicates = true; },
         "CREATE UNIQUE CLUSTERED \nINDEX IX1\n\tON T(A, B) \n\tWITH IGNORE_DUP_KEY"},
        {"no column chosen: nothing", stype::PostgreSQL,
         [](TIndexEntries& e) { e.Columns.clear(); }, ""},
    };
    // Each case starts again from IndexOnT, so edits don't carry over.
    for (const Case& c : cases) {
        TIndexEntries entries = IndexOnT();
        c.change(entries);
        EXPECT_EQ(TIndexStatement::Build(sql, c.server, entries), c.expected) << c.what;
    }
}

TEST(TIndexStatement, SuggestsTheShortNameWithTheKindsSuffix)
{
    // The schema before the dot is dropped, a blank becomes an underscore, and the suffix follows
    // the kind: IX, PK or UQ.
    EXPECT_EQ(TIndexStatement::SuggestName("SCOTT.EMP", TIndexKind::Index), "EMP_IX");
    EXPECT_EQ(TIndexStatement::SuggestName("SCOTT.EMP", TIndexKind::PrimaryKey), "EMP_PK");
    EXPECT_EQ(TIndexStatement::SuggestName("MY TABLE", TIndexKind::Unique), "MY_TABLE_UQ");
}

// A deferrable setting is left out on MySQL; without a name the ADD line keeps only its trailing
// blank; a check condition is written as typed. A condition of only blanks, like a foreign key
// with no referenced columns, gives no text.
TEST(TConstraintStatement, ComposesEachTypeWithItsClauses)
{
    TPlainDialect sql;
    struct Case {
        const char* what;
        ServerType server;
        void (*change)(TConstraintEntries&);
        const char* expected;
    } cases[] = {
        {"foreign key, delete rule, deferred", stype::PostgreSQL,
         [](TConstraintEntries& e) {
             e.DeleteRule = "CASCADE";
             e.Deferrable = "DEFERRED";
         },
         "ALTER TABLE EMP\n ADD CONSTRAINT EMP_DEPT_FK\n FOREIGN KEY (DEPTNO)\n REFERENCES DEPT "
         "(A, B)\n ON DELETE CASCADE\n INITIALLY DEFERRED DEFERRABLE;"},
        {"deferrable on a server without it", stype::MySQL,
         [](TConstraintEntries& e) { e.Deferrable = "DEFERRED"; },
         "ALTER TABLE EMP\n ADD CONSTRAINT EMP_DEPT_FK\n FOREIGN KEY (DEPTNO)\n REFERENCES DEPT "
         "(A, B);"},
        {"no name", stype::Firebird,
         [](TConstraintEntries& e) {
             e.Kind = TConstraintKind::PrimaryKey;
             e.Name = "";
         },
         "ALTER TABLE EMP\n ADD \n PRIMARY KEY (DEPTNO);"},
        {"check as typed", stype::Firebird,
         [](TConstraintEntries& e) {
             e.Kind = TConstraintKind::Check;
             e.Check = "SAL > 0";
         },
         "ALTER TABLE EMP\n ADD CONSTRAINT EMP_DEPT_FK\n CHECK (SAL > 0);"},
        {"unique, awkward names quoted", stype::PostgreSQL,
         [](TConstraintEntries& e) {
             e.Kind = TConstraintKind::Unique;
             e.Name = "u q";
             e.Columns = {"a\"b", "c"};
         },
         "ALTER TABLE EMP\n ADD CONSTRAINT \"u q\"\n UNIQUE (\"a\"\"b\", c);"},
        {"check without condition: nothing", stype::PostgreSQL,
         [](TConstraintEntries& e) {
             e.Kind = TConstraintKind::Check;
             e.Check = "  ";
         },
         ""},
        {"foreign key without referenced columns: nothing", stype::PostgreSQL,
         [](TConstraintEntries& e) { e.RefColumns.clear(); }, ""},
    };
    // Each case starts from a fresh copy of ForeignKey.
    for (const Case& c : cases) {
        TConstraintEntries entries = ForeignKey();
        c.change(entries);
        EXPECT_EQ(TConstraintStatement::Build(sql, c.server, entries), c.expected) << c.what;
    }
}

TEST(TConstraintStatement, SuggestsNamesWithBlanksAndDotsAsUnderscores)
{
    // Unlike the index names, these keep the schema: its dot becomes an underscore, so SCOTT.EMP
    // and SCOTT.DEPT give SCOTT_EMP_SCOTT_DEPT_FK, and a blank becomes an underscore too.
    EXPECT_EQ(
        TConstraintStatement::SuggestName(TConstraintKind::ForeignKey, "SCOTT.EMP", "SCOTT.DEPT"),
        "SCOTT_EMP_SCOTT_DEPT_FK");
    EXPECT_EQ(TConstraintStatement::SuggestName(TConstraintKind::PrimaryKey, "SCOTT.EMP", ""),
              "SCOTT_EMP_PK");
    EXPECT_EQ(TConstraintStatement::SuggestName(TConstraintKind::Check, "my tab", ""),
              "my_tab_CHK");
}
