// Typing on a very long line of the SQL editor: the status bar shows the caret's place in
// characters, however many bytes each takes, as on a short line.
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
