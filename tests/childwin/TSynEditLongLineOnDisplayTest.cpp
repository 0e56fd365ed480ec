// Keys on a line of many different pieces (a generated list of values, each number a piece of its
// own): the editor measures only the text a key changed, not every piece of the line again, and
// shows the line where a plain QsciScintilla shows it.
#include <gtest/gtest.h>
#include <vector>

#include <QApplication>
#include <QTest>

#include "TTextMeasures.h"
#include "childwin/SynEditInitialize.h"
#include "childwin/TSynEdit.h"
#include "support/TOwnSettings.h"

namespace
{

constexpr int Rows = 40000;

// select count(*) from (values (0),(1),...,(39999)) as x(a);
QString ValuesLine()
{
    QString line = "select count(*) from (values ";
    for (int row = 0; row < Rows; ++row)
        line += (row ? ",(" : "(") + QString::number(row) + ")";
    return line + ") as x(a);";
}

class TSynEditLongLineOnDisplay : public ::testing::Test
{
  protected:
    // The editor shown with the line, its keyboard in it, its caret at a byte position.
    static void Show(QsciScintilla& editor, long caret)
    {
        SynEditInitialize(&editor);
        editor.setText(ValuesLine());
        editor.resize(600, 200);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        editor.setFocus();
        editor.SendScintilla(QsciScintilla::SCI_GOTOPOS, caret);
        editor.viewport()->repaint();
    }

    // The pieces of text measured while a key is typed where the caret is and shown.
    static long MeasuredForKey(QsciScintilla& editor, Qt::Key key, char character = 0)
    {
        const long before = TTextMeasures::Count();
        if (character)
            QTest::keyClicks(&editor, QString(QChar(character)));
        else
            QTest::keyClick(&editor, key);
        editor.viewport()->repaint();
        return TTextMeasures::Count() - before;
    }

    // Where the editor shows each of these positions: its x in the view from the first one's
    // (the editor's gutter is wider than QScintilla's).
    static std::vector<long> ShownAt(QsciScintilla& editor, const std::vector<long>& positions)
    {
        const auto x = [&editor](long position) {
            return editor.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, position);
        };
        std::vector<long> xs;
        for (const long position : positions)
            xs.push_back(x(position) - x(positions.front()));
        return xs;
    }

    TOwnSettings settings;
};

} // namespace

TEST_F(TSynEditLongLineOnDisplay, AKeyMeasuresOnlyTheTextItChanged)
{
    struct TKey {
        const char* Name;
        bool AtEnd;
        long Offset;
        Qt::Key Key;
        char Character;
    };
    const std::vector<TKey> keys{
        {"a character at the line's start", false, 0, Qt::Key_X, 'x'},
        {"a BackSpace near the line's start", false, 1, Qt::Key_Backspace, 0},
        {"a character at the line's end", true, 0, Qt::Key_X, 'x'},
        {"a BackSpace at the line's end", true, 0, Qt::Key_Backspace, 0},
    };
    for (const TKey& key : keys) {
        TSynEdit editor;
        const long length = ValuesLine().toUtf8().size();
        Show(editor, key.AtEnd ? length : key.Offset);
        // The line holds some forty thousand different numbers; each key measured them all.
        for (int time = 0; time < 3; ++time)
            EXPECT_LT(MeasuredForKey(editor, key.Key, key.Character), Rows / 20)
                << key.Name << ", key " << time + 1;
    }
}

// A style's colours set anew had Scintilla forget every piece it measured: the bracket colours
// were set at each move of the caret next to a bracket.
TEST_F(TSynEditLongLineOnDisplay, TheCaretMovingAlongBracketsMeasuresNothingAgain)
{
    TSynEdit editor;
    // Before the first bracket, "count(": its colours are set here, once.
    Show(editor, 12);
    editor.HighlightBrackets(true, 0x00FFFF);
    editor.viewport()->repaint();
    const long before = TTextMeasures::Count();
    for (int move = 0; move < 40; ++move) {
        QTest::keyClick(&editor, Qt::Key_Right);
        editor.HighlightBrackets(true, 0x00FFFF);
        editor.viewport()->repaint();
    }
    EXPECT_LT(TTextMeasures::Count() - before, Rows / 20);
    EXPECT_GE(editor.SendScintilla(QsciScintilla::SCI_BRACEMATCH,
                                   editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS) - 1, 0L),
              0L)
        << "the caret ends beside a bracket";
}

// The measures kept are the measures Qt gives: the line's text stands where a plain QsciScintilla
// with the same font and colours shows it, after keys at its start and at its end.
TEST_F(TSynEditLongLineOnDisplay, ShowsTheLineWhereQScintillaShowsIt)
{
    TSynEdit editor;
    QsciScintilla qscintillas;
    const long length = ValuesLine().toUtf8().size();
    for (QsciScintilla* shown : {static_cast<QsciScintilla*>(&editor), &qscintillas}) {
        Show(*shown, length);
        MeasuredForKey(*shown, Qt::Key_X, 'x');
        shown->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0L);
        MeasuredForKey(*shown, Qt::Key_Y, 'y');
        shown->viewport()->repaint();
    }
    ASSERT_EQ(editor.text(), qscintillas.text());
    const std::vector<long> positions{0, 1, 7, 40, 120, 300};
    EXPECT_EQ(ShownAt(editor, positions), ShownAt(qscintillas, positions));
    for (QsciScintilla* shown : {static_cast<QsciScintilla*>(&editor), &qscintillas}) {
        shown->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
        shown->viewport()->repaint();
    }
    const long end = length + 2;
    const std::vector<long> atEnd{end - 300, end - 120, end - 40, end - 7, end - 1, end};
    EXPECT_EQ(ShownAt(editor, atEnd), ShownAt(qscintillas, atEnd));
}
