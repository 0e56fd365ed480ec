// The Oracle dialect's sources, compiles, recompiles, renames and the names it quotes in
// the statements it runs, over the scripted driver.
#include <gtest/gtest.h>

#include "OracleDialectFixture.h"
#include "dialects/OraCatalogSql.h"
#include "dialects/TOracle.h"

using Strings = std::vector<AnsiString>;

namespace
{

// Fixture for sources, compiles, recompiles and renames; Compile stores the reported error
// position in the column and line members.
class OracleSourcesTest : public OracleDialectFixture
{
  protected:
    // The statements run here succeed unless a test scripts their failure.
    void SetUp() override
    {
        // The base SetUp runs first, then the driver is made non-strict.
        OracleDialectFixture::SetUp();
        driver->Strict = false;
    }
    // The answer shape of the compile-error query: line, position, message text.
    static std::vector<TColumnInfo> ErrorFields()
    {
        return {Number("LINE"), Number("POSITION"), Text("TEXT")};
    }
    // Compiles and returns the messages; the error position starts at (-7, -7).
    Strings Compile(const AnsiString& name, ObjectKind kind, const AnsiString& source)
    {
        TStrings messages;
        // Both values are reset before every compile, so a test can tell whether the dialect wrote
        // a position at all.
        column = line = -7;
        Sql().Compile(name, kind, source, &messages, &column, &line);
        return Lines(messages);
    }
    // The error query as the driver records it, followed by its bound values.
    static AnsiString ErrorsQuery(const char* bound)
    {
        return Marked(OraCatalogSql::CompileErrors) + " | " + bound;
    }

    // Written by Compile through pointers; -7 after a compile means no position was set.
    int column = 0;
    int line = 0;
};

} // namespace

// The stored lines come back with their line endings stripped, an empty line kept, and a "create
// or replace " head in front; the stale content is replaced.
TEST_F(OracleSourcesTest, SourceIsTheStoredLinesUnderACreateHead)
{
    On(OraCatalogSql::GetSource)
        .Returns({Text("TEXT")}, {{"PACKAGE BODY payroll AS\r\n"},
                                  {"  PROCEDURE run IS\n"},
                                  {"\n"},
                                  {"  BEGIN NULL; END;\n"},
                                  {"END;"}});
    TStrings lines{"stale"};
    Sql().GetSource(&lines, "PAYROLL", okPackageBody);
    EXPECT_EQ(Lines(lines), (Strings{"create or replace ", "PACKAGE BODY payroll AS",
                                     "  PROCEDURE run IS", "", "  BEGIN NULL; END;", "END;"}));
    // For a qualified name the owner HR is bound, and the Java head quotes the bare name without
    // its owner.
    Sql().GetSource(&lines, "HR.Hello", okJavaSource);
    EXPECT_EQ(Lines(lines).front(),
              "create or replace and compile java source named \"Hello\" as ");
    const AnsiString sql = Marked(OraCatalogSql::GetSource);
    EXPECT_EQ(Sent(), (Strings{sql + " | SCOTT, PAYROLL, PACKAGE BODY",
                               sql + " | HR, Hello, JAVA SOURCE"}));
}

// The stored description names the trigger and its table; the WHEN condition comes back
// with its keyword.
TEST_F(OracleSourcesTest, TriggerSourceIsItsDescriptionAndBody)
{
    // Times(1) gives the first call the trigger's text; the second call gets the empty answer on
    // the next line.
    On(OraCatalogSql::GetTriggerSource)
        .Returns({Text("DESCR"), Long("TRIGGER_BODY")},
                 {{"create or replace trigger emp_bi\r\nbefore insert on emp\nfor each row\n"
                   "WHEN (new.sal > 0)\n",
                   "BEGIN\n  :new.id := emp_seq.nextval;\nEND;"}})
        .Times(1);
    On(OraCatalogSql::GetTriggerSource).Returns({Text("DESCR"), Long("TRIGGER_BODY")});
    TStrings lines;
    Sql().GetSource(&lines, "EMP_BI", okTrigger);
    // The description is split at \r\n and \n, and the body lines follow it.
    EXPECT_EQ(Lines(lines),
              (Strings{"create or replace trigger emp_bi", "before insert on emp", "for each row",
                       "WHEN (new.sal > 0)", "BEGIN", "  :new.id := emp_seq.nextval;", "END;"}));
    // With no row the list ends empty, dropping the previous trigger's lines.
    Sql().GetTriggerSource(&lines, "NO_SUCH");
    EXPECT_TRUE(Lines(lines).empty());
    const AnsiString sql = Marked(OraCatalogSql::GetTriggerSource);
    EXPECT_EQ(Sent(), (Strings{sql + " | SCOTT, EMP_BI", sql + " | SCOTT, NO_SUCH"}));
}

TEST_F(OracleSourcesTest, ValidityOfATriggerNeedsItEnabled)
{
    struct Case {
        ObjectKind kind;
        std::vector<TScriptedRow> rows;
        bool valid;
    };
    // A trigger is valid only when it is VALID and ENABLED, other kinds need only VALID, and no
    // row at all means not valid.
    const Case cases[] = {
        {okProcedure, {{"VALID", std::nullopt}}, true},
        {okProcedure, {{"INVALID", std::nullopt}}, false},
        {okTrigger, {{"VALID", "DISABLED"}}, false},
        {okTrigger, {{"VALID", "ENABLED"}}, true},
        {okTrigger, {{"INVALID", "ENABLED"}}, false},
        {okFunction, {}, false},
    };
    for (const Case& c : cases) {
        On(OraCatalogSql::IsObjectValid)
            .Returns({Text("STATUS"), Text("TRIGGER_STATUS")}, c.rows)
            .Times(1);
        EXPECT_EQ(Sql().IsObjectValid("X", c.kind), c.valid) << int(c.kind);
        // The kind is bound as its upper-cased name, after the schema and the object name.
        EXPECT_EQ(Sent(), Strings{Marked(OraCatalogSql::IsObjectValid) + " | SCOTT, X, " +
                                  Upper(ObjectKindName(c.kind))});
    }
}

TEST_F(OracleSourcesTest, CompileWithErrorsGivesTheirLinesAndTheFirstPosition)
{
    // The create itself fails with ORA-24344, so no separate alter-compile statement follows; only
    // the error query is sent.
    driver->OnContaining("create or replace procedure")
        .Fails("ORA-24344: success with compilation error");
    On(OraCatalogSql::CompileErrors)
        .Returns(ErrorFields(),
                 {{"3", "5", "PLS-00103: Encountered the symbol \"END\"\nwhen expecting ;"},
                  {"7", "1", "PL/SQL: Statement ignored"}});
    // Each error gets a "Line: L Pos: P" prefix, and a message holding \n is split into more
    // lines. The source's \r\n is sent as \n.
    EXPECT_EQ(Compile("RAISE_SAL", okProcedure,
                      "create or replace procedure raise_sal is\r\nbegin\r\n  x := 1\r\nend;"),
              (Strings{"Line: 3 Pos: 5 PLS-00103: Encountered the symbol \"END\"",
                       "when expecting ;", "Line: 7 Pos: 1 PL/SQL: Statement ignored"}));
    EXPECT_EQ(line, 4);
    EXPECT_EQ(column, 6);
    EXPECT_EQ(Sent(), (Strings{"create or replace procedure raise_sal is\nbegin\n  x := 1\nend;",
                               ErrorsQuery("SCOTT, RAISE_SAL, PROCEDURE")}));
}

// Through ODBC a compile with errors may come back as success with information: the error
// list still makes it a failure.
TEST_F(OracleSourcesTest, CompileThatSucceedsWithErrorsListedFails)
{
    // The create succeeds, so "alter function GET_SAL compile" is sent before the error query, and
    // the listed error still makes the compile a failure.
    On(OraCatalogSql::CompileErrors)
        .Returns(ErrorFields(), {{"2", "10", "PLS-00201: identifier 'Y' must be declared"}});
    EXPECT_EQ(Compile("GET_SAL", okFunction,
                      "create or replace function get_sal return number is begin return y; end;"),
              Strings{"Line: 2 Pos: 10 PLS-00201: identifier 'Y' must be declared"});
    EXPECT_EQ(line, 3);
    EXPECT_EQ(column, 11);
    EXPECT_EQ(Sent(),
              (Strings{"create or replace function get_sal return number is begin return y; end;",
                       "alter function GET_SAL compile", ErrorsQuery("SCOTT, GET_SAL, FUNCTION")}));
}

TEST_F(OracleSourcesTest, CompileWithoutErrorsSaysSoAndAFailedRunGivesItsMessage)
{
    // An empty error list gives the single message "Compile ok".
    On(OraCatalogSql::CompileErrors).Returns(ErrorFields());
    EXPECT_EQ(Compile("PAYROLL", okPackageBody, "package body payroll as end;"),
              Strings{"Compile ok"});
    // For a package body, the sent statements are the source, "alter package PAYROLL compile", and
    // then the error query.
    EXPECT_EQ(Sent(), (Strings{"package body payroll as end;", "alter package PAYROLL compile",
                               ErrorsQuery("SCOTT, PAYROLL, PACKAGE BODY")}));

    EXPECT_EQ(
        Compile("Hello", okJavaSource,
                "create or replace and compile java source named \"Hello\" as class Hello {}"),
        Strings{"Compile ok"});
    // A Java source sends no alter statement: the create already compiles it.
    EXPECT_EQ(
        Sent(),
        (Strings{"create or replace and compile java source named \"Hello\" as class Hello {}",
                 ErrorsQuery("SCOTT, Hello, JAVA SOURCE")}));

    // A failing run returns the server message split into its lines, and the error query is still
    // sent.
    driver->OnContaining("no_such_table")
        .Fails("ORA-06550: line 1, column 7:\nPL/SQL: ORA-00942\n");
    EXPECT_EQ(
        Compile("my trigger", okTrigger,
                "create or replace trigger t before insert on no_such_table begin null; end;"),
        (Strings{"ORA-06550: line 1, column 7:", "PL/SQL: ORA-00942"}));
    // No error row came back, so the position keeps the -7 set before the call.
    EXPECT_EQ(line, -7);
    EXPECT_EQ(column, -7);
    EXPECT_EQ(Sent().back(), ErrorsQuery("SCOTT, my trigger, TRIGGER"));
}

// A procedure that fails again and a package body that "succeeds" but stays invalid are
// logged once each; the names are quoted in the statements.
TEST_F(OracleSourcesTest, CompileInvalidLogsWhatStaysInvalid)
{
    const std::vector<TColumnInfo> fields = {Text("OBJECT_NAME"), Text("OBJECT_TYPE")};
    // The first list drives the recompiles; the second, later list is checked for what stayed
    // invalid.
    On(OraCatalogSql::InvalidPrograms)
        .Returns(fields, {{"Calc", "FUNCTION"},
                          {"PAYROLL", "PACKAGE BODY"},
                          {"RAISE_SAL", "PROCEDURE"},
                          {"RUN", "PROCEDURE"}})
        .Times(1);
    // RAISE_SAL and PAYROLL are still listed. NEW, a VIEW that was not in the first list, is not
    // logged.
    On(OraCatalogSql::InvalidPrograms)
        .Returns(fields,
                 {{"PAYROLL", "PACKAGE BODY"}, {"RAISE_SAL", "PROCEDURE"}, {"NEW", "VIEW"}});
    // Only this recompile fails; the others succeed.
    driver->On("alter procedure RAISE_SAL compile")
        .Fails("ORA-24344: success with compilation error");
    TStrings log;
    Sql().CompileInvalid(&log);
    // The failed recompile is logged first, then PAYROLL, which stayed invalid after a successful
    // recompile. RAISE_SAL appears in both ways but is logged once.
    EXPECT_EQ(Lines(log), (Strings{"Error during compilation of PROCEDURE named RAISE_SAL",
                                   "Error during compilation of PACKAGE BODY named PAYROLL"}));
    // "Calc" is quoted for its lower-case letters, and the package body is compiled with "compile
    // body". The list statement is sent as it is, with nothing bound.
    EXPECT_EQ(Sent(),
              (Strings{OraCatalogSql::InvalidPrograms, "alter function \"Calc\" compile",
                       "alter package PAYROLL compile body", "alter procedure RAISE_SAL compile",
                       "alter procedure RUN compile", OraCatalogSql::InvalidPrograms}));
}

TEST_F(OracleSourcesTest, CompileInvalidJavaRecreatesThenCompilesEachSource)
{
    // The second name holds slashes and quotes, which are doubled inside the quoted name in the
    // statements.
    On(OraCatalogSql::InvalidJavaSources)
        .Returns({Text("OBJECT_NAME"), Text("OBJECT_TYPE")},
                 {{"Hello", "JAVA SOURCE"}, {"com/acme/\"Q\"", "JAVA SOURCE"}});
    // The text lines already end in \n, so they are joined without adding separators.
    On(OraCatalogSql::JavaSourceText)
        .Returns({Text("TEXT")}, {{"public class Hello {\n"}, {"  int a = b ? 1 : 2;\n"}, {"}"}})
        .Times(1);
    On(OraCatalogSql::JavaSourceText).Returns({Text("TEXT")}, {{"class Q {}"}});
    // Creation of the second source fails and compilation of Hello fails. The log records the
    // creation error first, then the compilation error.
    driver->OnContaining("named \"com/acme/\"\"Q\"\"\" as")
        .Fails("ORA-29535: source requires recompilation");
    driver->OnContaining("alter java source \"Hello\"").Fails("ORA-29535");
    TStrings log;
    Sql().CompileInvalidJava(&log);
    EXPECT_EQ(Lines(log), (Strings{"Error during creation of JAVA SOURCE named com/acme/\"Q\"",
                                   "Error during compilation of JAVA SOURCE named Hello"}));
    const AnsiString text = Marked(OraCatalogSql::JavaSourceText);
    // Every source is recreated before any is compiled, and a source whose creation failed is
    // still compiled.
    EXPECT_EQ(Sent(),
              (Strings{OraCatalogSql::InvalidJavaSources, text + " | Hello",
                       "create or replace java source named \"Hello\" as public class Hello {\n"
                       "  int a = b ? 1 : 2;\n}",
                       text + " | com/acme/\"Q\"",
                       "create or replace java source named \"com/acme/\"\"Q\"\"\" as class Q {}",
                       "alter java source \"Hello\" compile",
                       "alter java source \"com/acme/\"\"Q\"\"\" compile"}));
}

TEST_F(OracleSourcesTest, RenameTextsAndIndexRebuild)
{
    // An upper-case name stays bare and a lower-case name is quoted. The owner is dropped from the
    // old name but kept on the new one, as in HR.EMP2.
    EXPECT_EQ(Sql().RenameTableSQL("SCOTT.EMP", "EMP2"), "RENAME EMP TO EMP2");
    EXPECT_EQ(Sql().RenameTableSQL("emp", "emp2"), "RENAME \"emp\" TO \"emp2\"");
    EXPECT_EQ(Sql().RenameTableSQL("EMP", "HR.EMP2"), "RENAME EMP TO HR.EMP2");
    EXPECT_EQ(Sql().RenameColumnSQL("EMP", "SAL", "salary"),
              "ALTER TABLE EMP\nRENAME COLUMN SAL TO salary");
    EXPECT_EQ(Sql().RenameIndexSQL("EMP", "EMP_IX", "EMP_IX2"),
              "ALTER INDEX EMP_IX\nRENAME TO EMP_IX2");
    Sql().RebuildIndex("EMP_IX");
    EXPECT_EQ(Sent(), Strings{"alter index EMP_IX rebuild compute statistics"});
}

// Every statement the dialect runs with a name in it keeps an awkward name one name.
TEST_F(OracleSourcesTest, AwkwardNamesAreQuotedInEveryStatementRun)
{
    // An empty error list, so each Compile below ends with "Compile ok".
    On(OraCatalogSql::CompileErrors).Returns(ErrorFields());
    // A constraint's name is one name (Oracle takes no owner there): a dot stays inside it.
    const struct {
        const char* Name;
        const char* Quoted;
        const char* QuotedConstraint;
    } names[] = {{"my \"odd\" one", "\"my \"\"odd\"\" one\"", "\"my \"\"odd\"\" one\""},
                 {"O'Brien", "\"O'Brien\"", "\"O'Brien\""},
                 {"Mixed", "\"Mixed\"", "\"Mixed\""},
                 {"SELECT", "\"SELECT\"", "\"SELECT\""},
                 {"HR.Emp", "HR.\"Emp\"", "\"HR.Emp\""}};
    for (const auto& [name, quoted, quotedConstraint] : names) {
        const AnsiString q = quoted;
        const AnsiString c = quotedConstraint;
        Sql().DropTableObject(name, tkView);
        Sql().DropProgram(name, okPackageBody);
        Sql().DropIndex(name, "T");
        // The same text serves as both the table and the constraint, so both quoted forms show in
        // one statement.
        Sql().DropConstraint(name, name);
        Sql().SetConstraintState(name, name, "DISABLE");
        Sql().EnableTrigger(name);
        Sql().DisableTrigger(name);
        Sql().RebuildIndex(name);
        // Sends the source, then "alter procedure ... compile", then the error query, which is
        // popped below.
        Compile(name, okProcedure, "source");
        Strings sent = Sent();
        sent.pop_back(); // the error list, by bound values
        EXPECT_EQ(sent,
                  (Strings{"drop view " + q, "drop package body " + q, "drop index " + q,
                           "ALTER TABLE " + q + " DROP CONSTRAINT " + c,
                           "ALTER TABLE " + q + " DISABLE CONSTRAINT " + c,
                           "alter trigger " + q + " enable", "alter trigger " + q + " disable",
                           "alter index " + q + " rebuild compute statistics", "source",
                           "alter procedure " + q + " compile"}));
    }
}
