#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include <QApplication>
#include <QTest>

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

// Each move of the caret is told once, with its line and its character in the line (not the
// column a tab widens), on a line of a tab and characters of several bytes.
TEST(TSynEditCaret, EachMoveOfTheCaretIsToldWithItsLineAndCharacter)
{
    TSynEdit editor;
    editor.setText(QString::fromUtf8("a\tcaf\xC3\xA9 \xE2\x82\xAC x\nsecond"));
    editor.resize(400, 200);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.setFocus();
    QApplication::processEvents();
    std::vector<std::pair<int, int>> told;
    QObject::connect(&editor, &QsciScintilla::cursorPositionChanged,
                     [&](int line, int index) { told.emplace_back(line, index); });
    editor.setCursorPosition(0, 0);
    QApplication::processEvents();
    told.clear();
    const std::vector<std::pair<int, int>> expected{{0, 1}, {0, 2}, {0, 10}, {1, 6}, {1, 0}};
    QTest::keyClick(&editor, Qt::Key_Right);
    QApplication::processEvents();
    QTest::keyClick(&editor, Qt::Key_Right);
    QApplication::processEvents();
    QTest::keyClick(&editor, Qt::Key_End);
    QApplication::processEvents();
    editor.viewport()->repaint();
    QTest::keyClick(&editor, Qt::Key_Down);
    QApplication::processEvents();
    QTest::keyClick(&editor, Qt::Key_Home);
    QApplication::processEvents();
    EXPECT_EQ(told, expected);
}
