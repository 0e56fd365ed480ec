#include <gtest/gtest.h>

#include "childwin/TStatementText.h"
#include "core/text/TStrings.h"

namespace
{

constexpr TSQLSyntax Generic = TSQLSyntax::Generic;

// The block and its text for a caret line of an editor holding text.
struct Editor {
    TStrings lines;
    explicit Editor(const AnsiString& text) { lines.SetText(text); }
    TStatementText::TLineReader Reader() const
    {
        return [this](int line) { return lines[line - 1]; };
    }
    TStatementText::TBlock Block(int caret) const
    {
        return TStatementText::BlockAround(caret, lines.Count(), Reader());
    }
};

} // namespace

TEST(StatementTextTest, BlockAroundTheCaret)
{
    struct Case {
        const char* text;
        int caret;
        int start;
        int end;
    };
    const Case cases[] = {
        {"select 1;\nselect 2\nfrom t\n", 3, 2, 3},
        {"select 1;\nselect 2\nfrom t\n", 1, 1, 1},
        {"select 1;\nselect 2\nfrom t\n", 2, 2, 3},
        {"a\n\nb\nc;\nd\n", 3, 3, 4},
        {"a\n\nb\nc;\nd\n", 2, 3, 1},      // blank caret line: empty block
        {"a\n\nb\nc;\nd\n", 5, 5, 5},      // after a line ending a statement
        {"x\n  ;\ny\n", 3, 1, 3},          // ";" alone, trimmed, is too short to end one
        {"select 1;\n", 1, 1, 1},          // the caret line itself may end the statement
        {"a\r\nb;\r\n\r\nc\r\n", 2, 1, 2}, // CR LF lines
    };
    for (const Case& c : cases) {
        const TStatementText::TBlock block = Editor(c.text).Block(c.caret);
        EXPECT_EQ(block.Start, c.start) << c.text << " caret " << c.caret;
        EXPECT_EQ(block.End, c.end) << c.text << " caret " << c.caret;
    }
}

TEST(StatementTextTest, BlockTextEndsEachLine)
{
    const Editor editor("select 1;\nselect 2\r\nfrom t\n");
    EXPECT_EQ(TStatementText::BlockText(editor.Block(3), editor.Reader()), "select 2\nfrom t\n");
    EXPECT_EQ(TStatementText::BlockText(Editor("a\n\nb\n").Block(2), editor.Reader()), "");
}

TEST(StatementTextTest, SplitsAtSemicolonsEndingALine)
{
    using Pieces = std::vector<AnsiString>;
    EXPECT_EQ(TStatementText::SplitStatements("insert a;\ninsert b;\ncommit", Generic),
              (Pieces{"insert a;", "insert b;", "commit"}));
    EXPECT_EQ(TStatementText::SplitStatements("insert a;\ninsert b;\nend", Generic),
              (Pieces{"insert a;", "insert b;"}));
    EXPECT_EQ(
        TStatementText::SplitStatements("\tinsert a;\r\n  insert b; -- x\ninsert c;\n", Generic),
        (Pieces{"insert a;", "insert b; -- x\ninsert c;"}));
    EXPECT_EQ(TStatementText::SplitStatements("select 'a;b' from t;\n", Generic),
              (Pieces{"select 'a;b' from t;"}));
    // Comments after the last statement are no statement of their own: the server would call
    // it empty.
    EXPECT_EQ(TStatementText::SplitStatements("select 1;\n-- the end\n/* really */\n", Generic),
              (Pieces{"select 1;"}));
    EXPECT_EQ(TStatementText::SplitStatements("select 1;\n-- the end\ncommit", Generic),
              (Pieces{"select 1;", "-- the end\ncommit"}));
    EXPECT_TRUE(TStatementText::HasSeparator("a;\r\nb", Generic));
    EXPECT_TRUE(TStatementText::HasSeparator("a;\nb", Generic));
    EXPECT_FALSE(TStatementText::HasSeparator("a; b;", Generic));
}

TEST(StatementTextTest, WordsLeaveOutQuotesAndComments)
{
    using Words = std::vector<AnsiString>;
    EXPECT_EQ(TStatementText::Words("SELECT a.Id, \"Delete\" FROM t_1 -- update\n/* insert */ ;",
                                    Generic),
              (Words{"select", "a", "id", "from", "t_1", ";"}));
    EXPECT_EQ(TStatementText::Words("select 'it''s; into', `lock` from $x", Generic),
              (Words{"select", "from", "$x"}));
    EXPECT_EQ(TStatementText::Words("select 'open quote update", Generic), (Words{"select"}));
    EXPECT_EQ(TStatementText::Words("select 1 /* open comment", Generic), (Words{"select", "1"}));
    EXPECT_TRUE(TStatementText::Words(" -- only\n", Generic).empty());
}

// Only the white space every server reads as such is trimmed: NUL and the other control bytes
// are part of the statement, as the servers read them.
TEST(StatementTextTest, TrimLeavesControlBytesTheServerReads)
{
    const AnsiString nul(1, '\0');
    EXPECT_EQ(TStatementText::Trim(" \t\r\n\fselect 1\r\n "), "select 1");
    EXPECT_EQ(TStatementText::Trim(nul + "select 1 \x01"), nul + "select 1 \x01");
    const std::vector<AnsiString> statements =
        TStatementText::SplitStatements("select 1;\n" + nul + "select 2;\n", TSQLSyntax::MySQL);
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_EQ(statements[1], nul + "select 2;");
}
