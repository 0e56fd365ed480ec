// Every text the editor puts into a tab takes the line end of the tab's file, so a file of CR LF
// lines and a file of LF lines each keep one kind of line end through the editor's commands.
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QToolBar>
#include <QUrl>

#include "SQLEditorWindowFixture.h"
#include "support/FileBytes.h"
#include "support/ScreenClick.h"

namespace
{

// The kinds of line break the bytes hold, as od -c would show them: "\r\n", "\n" and "\r"
// each counted where it stands alone.
std::map<std::string, int> LineBreakKinds(const QByteArray& bytes)
{
    std::map<std::string, int> kinds;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++kinds["\\r\\n"], ++i;
        else if (bytes[i] == '\r')
            ++kinds["\\r"];
        else if (bytes[i] == '\n')
            ++kinds["\\n"];
    }
    return kinds;
}

// A text of LF lines with its lines ending in lineEnd.
QByteArray WithLineEnd(const char* text, const char* lineEnd)
{
    return QByteArray(text).replace("\n", lineEnd);
}

// The text the user opens: blocks parted by empty lines.
constexpr const char* Opened = "select a from t\n"
                               "-- keep\n"
                               "\n"
                               "update t set a = 1 where b = 2 and c = 3\n"
                               "\n"
                               "select \"J\" from j\nwhere x = 1\n"
                               "\n"
                               "select c from c\nwhere x = 2\n"
                               "\n"
                               "select p from p\nwhere x = 3\n"
                               "\n"
                               "select v from v\nwhere x = 4\n";

// What the commands below make of it, in LF lines: each language's lines end with a line end of
// their own, before the one that ended the block.
constexpr const char* Edited = "--select a from t\n"
                               " keep\n"
                               "\n"
                               "UPDATE t SET a = 1\n"
                               "WHERE b = 2\n"
                               "    AND c = 3\n"
                               "\n"
                               "SQL = \"select \\\"J\\\" from j\"\n"
                               "\t+ \"\\n where x = 1\"\n"
                               "\n"
                               "\n"
                               "SQL = \"select c from c\"\n"
                               "\t\"\\n where x = 2\";\n"
                               "\n"
                               "\n"
                               "$SQL  = 'select p from p';\n"
                               "$SQL .= ' where x = 3';\n"
                               "\n"
                               "\n"
                               "SQL = \"select v from v\"\n"
                               "SQL = SQL & \" where x = 4\"\n"
                               "\n"
                               "\n"
                               "select 1\nfrom pasted\n"
                               "select 3\nfrom dragged\n"
                               "select 2\nfrom dropped\n";

class EditorLineEndsOnDisplay : public SQLEditorWindowFixture
{
  protected:
    // Puts the caret at the start of the line that begins with the text.
    void CaretTo(const QString& start)
    {
        for (int line = 0; line < window->Editor->lines(); ++line)
            if (window->Editor->text(line).startsWith(start)) {
                window->Editor->setCursorPosition(line, 0);
                QApplication::processEvents();
                return;
            }
        FAIL() << "no line begins with " << start.toStdString();
    }

    // Chooses a language from the Format button's menu, where the user opens it: the arrow at
    // the button's right.
    void ChooseFormat(const QString& caption)
    {
        auto* bar = window->findChild<QToolBar*>("TBXToolbarExecution");
        QWidget* button = ScreenClick::ButtonOf(bar, window->actFormat);
        ASSERT_TRUE(button) << "the Format button is not shown";
        ScreenClick::ChooseFromMenu(button, QPoint(button->width() - 3, button->height() / 2),
                                    Qt::LeftButton, caption);
        QApplication::processEvents();
    }

    // Drops what another program drags (a file from a file manager, text from an editor) on
    // the editor's text at the caret.
    void DropAtCaret(QMimeData& data)
    {
        QWidget* view = window->Editor->viewport();
        const long caret = window->Editor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
        const QPoint at(
            int(window->Editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0L, caret)),
            int(window->Editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0L, caret)) +
                2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(view, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(view, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(view, &drop);
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(EditorLineEndsOnDisplay, EveryCommandWritesTheLineEndOfTheTabsFile)
{
    for (const char* lineEnd : {"\r\n", "\n"}) {
        SCOPED_TRACE(lineEnd[0] == '\r' ? "CR LF file" : "LF file");
        const char* other = lineEnd[0] == '\r' ? "\n" : "\r\n";
        const QString path = UserFile(lineEnd[0] == '\r' ? "crlf.sql" : "lf.sql");
        FileBytes::Write(path, WithLineEnd(Opened, lineEnd));
        FileBytes::Write(UserFile("dropped.txt"), WithLineEnd("select 2\nfrom dropped\n", other));
        OpenWindow();
        window->resize(1400, 700);
        OpenFile(path);
        window->Editor->setFocus();

        // Ctrl+K on the first two lines, selected with the keyboard.
        CaretTo("select a");
        QTest::keyClick(window->Editor, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(window->Editor, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(window->Editor, Qt::Key_K, Qt::ControlModifier);
        // Alt+F on the block around the caret, then each language on a block of its own.
        CaretTo("update");
        QTest::keyClick(window->Editor, Qt::Key_F, Qt::AltModifier);
        const struct {
            const char* Caption;
            const char* Line;
        } languages[] = {{"&Java", "select \"J\""},
                         {"&C++", "select c"},
                         {"&PHP", "select p"},
                         {"&VB", "select v"}};
        for (const auto& language : languages) {
            ASSERT_NO_FATAL_FAILURE(CaretTo(language.Line));
            ASSERT_NO_FATAL_FAILURE(ChooseFormat(language.Caption));
        }
        // Text pasted, text and a file dropped, all written with the other line end.
        QApplication::clipboard()->setText(
            QString::fromUtf8(WithLineEnd("select 1\nfrom pasted\n", other)));
        QTest::keyClick(window->Editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(window->Editor, Qt::Key_Return);
        QTest::keyClick(window->Editor, Qt::Key_V, Qt::ControlModifier);
        QMimeData dragged;
        dragged.setText(QString::fromUtf8(WithLineEnd("select 3\nfrom dragged\n", other)));
        DropAtCaret(dragged);
        QTest::keyClick(window->Editor, Qt::Key_End, Qt::ControlModifier);
        QMimeData file;
        file.setUrls({QUrl::fromLocalFile(UserFile("dropped.txt"))});
        DropAtCaret(file);
        QTest::keyClick(window->Editor, Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();

        const QByteArray saved = FileBytes::Read(path);
        const std::string kind = lineEnd[0] == '\r' ? "\\r\\n" : "\\n";
        EXPECT_EQ(LineBreakKinds(saved).size(), 1u) << saved.toStdString();
        EXPECT_EQ(LineBreakKinds(saved).count(kind), 1u);
        EXPECT_EQ(saved.toStdString(), WithLineEnd(Edited, lineEnd).toStdString());
        EXPECT_TRUE(errors.empty()) << errors.front();
        CloseWindow();
    }
}
