// A statement from the history goes into the editor as a block of its own.
#include <gtest/gtest.h>

#include "editor/TStatementPlacement.h"

namespace
{

// One case: the text, the caret's line and the last line of the caret's block as given to Place,
// then the whole text expected after the edit and the line the caret must end on.
struct TCase {
    const char* Name;
    const char* Text;
    int CaretLine;
    int BlockEnd;
    const char* After;
    int CaretAfter;
};

// The edit applied to the text as the editor would apply it.
QString Applied(const QString& text, const TStatementPlacement::TEdit& edit)
{
    // Applied changes one line only, FromIndex up to ToIndex of line FromLine. So to turn "desc"
    // into "desc\n\nselect 1", the edit's Text must carry the newlines of the blank line and the
    // new block itself.
    QStringList lines = text.split('\n');
    QString& line = lines[edit.FromLine];
    line.replace(edit.FromIndex, edit.ToIndex - edit.FromIndex, edit.Text);
    return lines.join('\n');
}

const TCase Cases[] = {
    {"empty editor", "", 0, 0, "select 1", 0},
    {"after the word at the caret", "desc", 0, 0, "desc\n\nselect 1", 2},
    {"after the caret's whole block", "select a\n  from t\n\nselect 2", 0, 1,
     "select a\n  from t\n\nselect 1\n\nselect 2", 3},
    {"before the next statement right under the block", "select a;\nselect b", 0, 0,
     "select a;\n\nselect 1\n\nselect b", 2},
    {"on a blank line between blocks", "select a\n\nselect b", 1, 0,
     "select a\n\nselect 1\n\nselect b", 2},
    {"on blanks at the end", "select a\n\n   ", 2, 1, "select a\n\nselect 1", 2},
    {"on a blank line right under text", "select a\n", 1, 0, "select a\n\nselect 1", 2},
};

} // namespace

TEST(StatementPlacementTest, TheStatementIsABlockOfItsOwnWithTheCaretOnIt)
{
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        const QString text = c.Text;
        // Place gets the text split on '\n', so the empty editor is one empty line and a trailing
        // '\n' adds an empty last line.
        const TStatementPlacement::TEdit edit =
            TStatementPlacement::Place(text.split('\n'), c.CaretLine, c.BlockEnd, "select 1");
        EXPECT_EQ(Applied(text, edit).toStdString(), c.After);
        EXPECT_EQ(edit.CaretLine, c.CaretAfter);
    }
}
