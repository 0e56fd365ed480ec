#include <gtest/gtest.h>
#include <string>

#include <QByteArray>

#include "childwin/TSynEdit.h"

namespace
{

struct SelectionCase {
    const char* name;
    QByteArray text; // the editor's bytes, put in as a file's are
    int fromLine, fromIndex, toLine, toIndex;
    bool rectangle;
};

} // namespace

// The selected text the editor runs is what QScintilla's own gives, byte for byte: plain and
// rectangular selections, characters of several bytes, every line end, a zero character and
// bytes that are no UTF-8.
TEST(TSynEditSelection, TheSelectedBytesAreWhatQScintillaGivesAsText)
{
    const SelectionCase cases[] = {
        {"one line", "select 1;\nselect 2;\n", 0, 0, 0, 9, false},
        {"whole text", "insert into t values (1);\r\ninsert into t values (2);\r\n", 0, 0, 2, 0,
         false},
        {"several bytes", "select 'caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80';\rselect 2;", 0, 7, 1,
         6, false},
        {"rectangle", "abcdef\nghijkl\nmnopqr\n", 0, 1, 2, 4, true},
        {"zero character", QByteArray("select 'a\0b';\nselect 2;", 23), 0, 0, 1, 9, false},
        {"ends in a zero character", QByteArray("select 1;\0", 10), 0, 0, 0, 10, false},
        {"no UTF-8", "select 'a\xE9\xFF' x;\nselect 2;", 0, 0, 1, 9, false},
        {"nothing", "select 1;", 0, 3, 0, 3, false},
    };
    for (const SelectionCase& c : cases) {
        TSynEdit editor;
        editor.BeginAppending();
        editor.AppendBytes(c.text);
        editor.EndAppending();
        editor.setSelection(c.fromLine, c.fromIndex, c.toLine, c.toIndex);
        if (c.rectangle) {
            editor.SendScintilla(QsciScintilla::SCI_SETSELECTIONMODE,
                                 QsciScintilla::SC_SEL_RECTANGLE);
            editor.SendScintilla(QsciScintilla::SCI_SETANCHOR,
                                 editor.positionFromLineIndex(c.fromLine, c.fromIndex));
            editor.SendScintilla(QsciScintilla::SCI_SETCURRENTPOS,
                                 editor.positionFromLineIndex(c.toLine, c.toIndex));
            ASSERT_TRUE(editor.SendScintilla(QsciScintilla::SCI_SELECTIONISRECTANGLE)) << c.name;
        }
        const std::string expected = editor.selectedText().toStdString();
        EXPECT_EQ(editor.SelectedBytes(), expected) << c.name;
        EXPECT_EQ(expected.empty(), std::string(c.name) == "nothing") << c.name;
    }
}
