// Typing on a very long line of the SQL editor: the status bar shows the caret's place in
// characters, however many bytes each takes, as on a short line.
#include <QFile>
#include <Qsci/qscilexersql.h>

#include "SQLEditorWindowFixture.h"

namespace
{

class LongLineOnDisplay : public SQLEditorWindowFixture
{
};

} // namespace

TEST_F(LongLineOnDisplay, TheStatusBarShowsTheCaretsCharacterAtTheEndOfALongLine)
{
    OpenWindow();
    QString line = "select";
    while (line.size() < 30000)
        line += QString::fromUtf8(" 'M\xC3\xBC"
                                  "ller \xE2\x82\xAC', x1,");
    PutText("-- first\n" + line + "\nselect 1", 2);
    QTest::keyClick(window->Editor, Qt::Key_End);
    QApplication::processEvents();
    EXPECT_EQ(Panel(1), "X: " + std::to_string(line.size() + 1));
    EXPECT_EQ(Panel(2), "Y: 2");

    const QString typed = QString::fromUtf8(" x\xC3\xBC");
    for (const QChar key : typed) {
        if (key.unicode() < 0x80)
            QTest::keyClicks(window->Editor, QString(key));
        else
            for (const auto action : {QTest::Press, QTest::Release})
                QTest::sendKeyEvent(action, window->Editor, Qt::Key_unknown, QString(key),
                                    Qt::NoModifier);
        QApplication::processEvents();
        window->Editor->viewport()->repaint();
    }
    EXPECT_EQ(window->Editor->text(1), line + typed + "\n");
    EXPECT_EQ(Panel(1), "X: " + std::to_string(line.size() + typed.size() + 1));
    EXPECT_EQ(Panel(2), "Y: 2");
    QTest::keyClick(window->Editor, Qt::Key_Left);
    QApplication::processEvents();
    EXPECT_EQ(Panel(1), "X: " + std::to_string(line.size() + typed.size()));
}

// A file of one long line has the line in view coloured by the time it opens, before the caret
// is placed: the line laid out for the caret before it was coloured was laid out again at the
// first paint, the first time in long pieces that took a third of a second for a megabyte.
TEST_F(LongLineOnDisplay, AFileOfALongLineIsColouredBeforeItsCaretIsPlaced)
{
    OpenWindow();
    QByteArray line = "INSERT INTO t VALUES ";
    while (line.size() < 200000)
        line += "(1, 'abc'), ";
    const QString path = folder.path() + "/LongLineOnDisplay_one_line.sql";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(line + "(2, 'end');");
    file.close();
    OpenFile(path);
    TSynEdit* editor = window->Editor;
    ASSERT_EQ(editor->lines(), 1);
    EXPECT_EQ(editor->SendScintilla(QsciScintilla::SCI_GETENDSTYLED),
              editor->SendScintilla(QsciScintilla::SCI_GETLENGTH))
        << "coloured before the first paint";
    EXPECT_EQ(editor->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, 0L),
              long(QsciLexerSQL::Keyword));
    QApplication::processEvents();
    editor->viewport()->repaint();
    EXPECT_EQ(Panel(1), "X: 1");
    EXPECT_EQ(Panel(2), "Y: 1");
    EXPECT_TRUE(errors.empty()) << errors.front();
}
