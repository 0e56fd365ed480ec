/*
 * Checks TEditorText's string helpers behind the editor commands. Case changes touch only ASCII
 * letters, and the "--" line comment is toggled on each line while keeping that line's break. The
 * tests also cover block comments, the rewrite of pasted escape sequences and bracket matching.
 */
#include <gtest/gtest.h>

#include "childwin/TEditorText.h"

TEST(EditorTextTest, CaseCommandsChangeOnlyAsciiLetters)
{
    EXPECT_EQ(TEditorText::UpperCase("select é_1"), "SELECT é_1");
    EXPECT_EQ(TEditorText::LowerCase("SELECT Ä"), "select Ä");
    EXPECT_EQ(TEditorText::InvertCase("Hello World 1_"), "hELLO wORLD 1_");
    EXPECT_EQ(TEditorText::Capitalize("hello  WORLD-wide"), "Hello  World-wide");
    // An underscore or hyphen continues a word, while a space, dot or bracket starts a new one, so
    // "TABLE" after "_" is lowered.
    EXPECT_EQ(TEditorText::Capitalize("my_TABLE.some_column(x)"), "My_table.Some_column(X)");
    EXPECT_EQ(TEditorText::Capitalize("end  "), "End  ");
    EXPECT_EQ(TEditorText::Capitalize(""), "");
}

TEST(EditorTextTest, LineCommentToggle)
{
    EXPECT_EQ(TEditorText::ToggleLineComment(""), "");
    EXPECT_EQ(TEditorText::ToggleLineComment("--select"), "select");
    EXPECT_EQ(TEditorText::ToggleLineComment("select"), "--select");
    EXPECT_EQ(TEditorText::ToggleLineComment(TEditorText::ToggleLineComment("x")), "x");
    // A bare "--" uncomments to empty text, and toggling twice from "--" gives "" instead of the
    // original.
    EXPECT_EQ(TEditorText::ToggleLineComment("--"), "");
    EXPECT_EQ(TEditorText::ToggleLineComment(TEditorText::ToggleLineComment("--")), "");

    EXPECT_EQ(TEditorText::ToggleLineComments("a\nb\nc\n"), "--a\n--b\n--c\n");
    EXPECT_EQ(TEditorText::ToggleLineComments("a\r\n--b\r\nc"), "--a\r\nb\r\n--c");
    // A lone \r ends a line too. The empty line between two \r is left without a comment, as is
    // "a\n\nb" below.
    EXPECT_EQ(TEditorText::ToggleLineComments("a\rb\r\r--c\r"), "--a\r--b\r\rc\r");
    EXPECT_EQ(TEditorText::ToggleLineComments("a\n\nb"), "--a\n\n--b");
    EXPECT_EQ(TEditorText::BlockComment("x y"), "/*x y*/");
}

TEST(EditorTextTest, PastedEscapesAndBrackets)
{
    const AnsiString pasted = "select 1\\nfrom dual\\r\\tx\\\\q";
    const AnsiString rewritten = TEditorText::RewritePastedText(pasted);
    // Each escaped \n or \r becomes a space and a newline, and \t a space and a tab. An escaped
    // backslash is kept, so the length matches the pasted text.
    EXPECT_EQ(rewritten, "select 1 \nfrom dual \n \tx\\\\q");
    EXPECT_EQ(rewritten.size(), pasted.size());

    EXPECT_EQ(TEditorText::MatchingBracket('('), ')');
    EXPECT_EQ(TEditorText::MatchingBracket(')'), '(');
    EXPECT_EQ(TEditorText::MatchingBracket('{'), '}');
    EXPECT_EQ(TEditorText::MatchingBracket('}'), '{');
    // Square brackets are not paired: they give '\0', the same as any other character.
    EXPECT_EQ(TEditorText::MatchingBracket('['), '\0');
    EXPECT_EQ(TEditorText::MatchingBracket('a'), '\0');
}
