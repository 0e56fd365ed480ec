#include <gtest/gtest.h>

#include "childwin/TSynEdit.h"

// The editor's own count of the caret's character, quicker on a long line, gives what
// QScintilla's gives: characters, however many bytes each takes, on every line end.
TEST(TSynEditCaret, TheCaretsCharacterIsCountedInCharactersAsQScintillaCountsIt)
{
    TSynEdit editor;
    editor.setText(QString::fromUtf8("select 'caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80' x;\r\n"
                                     "\xD0\x96\xD0\x96\rend\n"));
    const auto* own = static_cast<const QsciScintilla*>(&editor);
    const long length = editor.SendScintilla(QsciScintilla::SCI_GETLENGTH);
    for (long position = 0; position <= length;
         position = editor.SendScintilla(QsciScintilla::SCI_POSITIONAFTER, position) > position
                        ? editor.SendScintilla(QsciScintilla::SCI_POSITIONAFTER, position)
                        : length + 1) {
        editor.SendScintilla(QsciScintilla::SCI_GOTOPOS, position);
        int line = -1, index = -1, expectedLine = -2, expectedIndex = -2;
        editor.getCursorPosition(&line, &index);
        own->getCursorPosition(&expectedLine, &expectedIndex);
        EXPECT_EQ(line, expectedLine) << position;
        EXPECT_EQ(index, expectedIndex) << position;
    }
    editor.setCursorPosition(0, 20);
    int line = -1, index = -1;
    editor.getCursorPosition(&line, &index);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(index, 20) << "past the emoji";
}
