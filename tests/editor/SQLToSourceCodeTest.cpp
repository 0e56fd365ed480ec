/*
 * Checks that SQLToSourceCode rewrites SQL text in place as string assignments in each output
 * language, one assignment per SQL line, with each language's quoting and line continuation, and
 * leaves the text unchanged in SQL mode. A second test fixes the ending written after each line to
 * the one passed in.
 */
#include "editor/SQLToSourceCode.h"

#include <gtest/gtest.h>

TEST(SQLToSourceCodeTest, EachLanguageWrapsAndEscapesLines)
{
    using M = FormatOutputMode;
    // Each row gives a mode, the input SQL and the exact text expected afterwards. With no line
    // end passed, every line of the expected output ends in CR LF.
    struct Case {
        M mode;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {M::Cpp, "select 1", "SQL = \"select 1\";\r\n"},
        {M::Java, "select 1", "SQL = \"select 1\"\r\n"},
        {M::PHP, "select 1", "$SQL  = 'select 1';\r\n"},
        {M::VB, "select 1", "SQL = \"select 1\"\r\n"},
        {M::Java, "select a\r\nfrom t", "SQL = \"select a\"\r\n\t+ \"\\n from t\"\r\n"},
        {M::Cpp, "select a\nfrom t\n", "SQL = \"select a\"\r\n\t\"\\n from t\";\r\n"},
        // Lines joined without a line break keep their words apart.
        {M::PHP, "select a\rfrom t", "$SQL  = 'select a';\r\n$SQL .= ' from t';\r\n"},
        {M::VB, "select a\n\nfrom t",
         "SQL = \"select a\"\r\nSQL = SQL & \" \"\r\nSQL = SQL & \" from t\"\r\n"},
        // Quotes and backslashes as each language's literal needs them.
        {M::Java, "select \"A\" from t where p = 'c:\\x'",
         "SQL = \"select \\\"A\\\" from t where p = 'c:\\\\x'\"\r\n"},
        {M::Cpp, "x = \"q\\\"", "SQL = \"x = \\\"q\\\\\\\"\";\r\n"},
        {M::PHP, "select '$a' || \"$b\" from t where p = 'c:\\x'",
         "$SQL  = 'select \\'$a\\' || \"$b\" from t where p = \\'c:\\\\x\\'';\r\n"},
        {M::VB, "select \"A\" from t where p = 'c:\\x'",
         "SQL = \"select \"\"A\"\" from t where p = 'c:\\x'\"\r\n"},
    };
    // The rows have no names, so the streamed mode number and input identify a failing row.
    for (const Case& c : cases) {
        AnsiString text = c.in;
        SQLToSourceCode(text, c.mode);
        EXPECT_EQ(text, c.out) << int(c.mode) << ": " << c.in;
    }
    AnsiString sql = "select 1";
    SQLToSourceCode(sql, M::SQL);
    EXPECT_EQ(sql, "select 1");
}

// The lines end as the editor's file ends its lines, whatever ends the lines of the SQL.
TEST(SQLToSourceCodeTest, LinesEndInTheLineEndGiven)
{
    // The input mixes CR LF, a lone CR and LF. Exactly three VB lines must come out, all ending in
    // the given ending, so CR LF counts as a single break rather than two.
    for (const AnsiString lineEnd : {"\n", "\r\n", "\r"}) {
        AnsiString text = "select a\r\nfrom t\rwhere b = 1\n";
        SQLToSourceCode(text, FormatOutputMode::VB, lineEnd);
        EXPECT_EQ(text, "SQL = \"select a\"" + lineEnd + "SQL = SQL & \" from t\"" + lineEnd +
                            "SQL = SQL & \" where b = 1\"" + lineEnd);
    }
}
