// Characters typed into the SQL editor: what QScintilla's own typing does (text, caret, the
// column kept for the line below, undo, the notice of each character), and the text coloured
// before the caret moves past it.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>

#include "childwin/SynEditInitialize.h"
#include "childwin/TSynEdit.h"
#include "support/TOwnSettings.h"

namespace
{

// What an editor shows after keys: its text, its caret, the characters it told of.
struct TTyped {
    QString Text;
    long Caret = -1;
    long Anchor = -1;
    std::vector<int> Added;
    bool operator==(const TTyped& other) const
    {
        return Text == other.Text && Caret == other.Caret && Anchor == other.Anchor &&
               Added == other.Added;
    }
};

std::ostream& operator<<(std::ostream& out, const TTyped& typed)
{
    return out << "caret " << typed.Caret << " anchor " << typed.Anchor << " after "
               << typed.Added.size() << " characters told, text of " << typed.Text.toUtf8().size()
               << " bytes ending \"" << typed.Text.right(40).toStdString() << "\"";
}

struct TTypingCase {
    const char* Name;
    QString Text;
    // Where the caret starts: a line and a character in it (-1: the line's end).
    int Line;
    int Index;
    // What the keys do before the characters: select the character after the caret, or go to
    // overtype.
    bool Select;
    bool Overtype;
    QString Keys;
};

QString LongLine(int size)
{
    QString line = "select";
    while (line.size() < size)
        line += " 'a b', x1 + :v, 2.5e3,";
    return line;
}

class TSynEditTyping : public ::testing::Test
{
  protected:
    // Types the case's keys into the editor, shown, then moves the caret down a line and
    // undoes: what it showed at each step.
    static std::vector<TTyped> Type(QsciScintilla& editor, const TTypingCase& typing)
    {
        SynEditInitialize(&editor);
        editor.setText(typing.Text);
        editor.resize(600, 200);
        editor.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
        editor.setFocus();
        const int index = typing.Index >= 0 ? typing.Index : editor.text(typing.Line).size();
        editor.setCursorPosition(typing.Line, index);
        if (typing.Select)
            QTest::keyClick(&editor, Qt::Key_Right, Qt::ShiftModifier);
        if (typing.Overtype)
            QTest::keyClick(&editor, Qt::Key_Insert);
        QApplication::processEvents();
        std::vector<int> added;
        const auto connection =
            QObject::connect(&editor, &QsciScintillaBase::SCN_CHARADDED,
                             [&](int character) { added.push_back(character); });
        const auto state = [&] {
            return TTyped{editor.text(), editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS),
                          editor.SendScintilla(QsciScintilla::SCI_GETANCHOR), added};
        };
        std::vector<TTyped> states;
        for (qsizetype at = 0; at < typing.Keys.size(); ++at) {
            // A character beyond ASCII comes with its text only, one outside the first plane
            // in one key as two UTF-16 units.
            if (typing.Keys[at].unicode() < 0x80) {
                QTest::keyClicks(&editor, typing.Keys.mid(at, 1));
            } else {
                const QString character =
                    typing.Keys.mid(at, typing.Keys[at].isHighSurrogate() ? 2 : 1);
                at += character.size() - 1;
                for (const auto action : {QTest::Press, QTest::Release})
                    QTest::sendKeyEvent(action, &editor, Qt::Key_unknown, character,
                                        Qt::NoModifier);
            }
            editor.viewport()->repaint();
        }
        states.push_back(state());
        QTest::keyClick(&editor, Qt::Key_Down);
        states.push_back(state());
        QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
        states.push_back(state());
        QObject::disconnect(connection);
        return states;
    }

    TOwnSettings settings;
};

} // namespace

TEST_F(TSynEditTyping, TypedCharactersDoWhatQScintillasTypingDoes)
{
    const QString accents = QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC");
    const QString keys = QString::fromUtf8("ab Z9,(\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80x");
    const std::vector<TTypingCase> cases{
        {"a short line's middle", "select a from t\nwhere b = 1", 0, 7, false, false, keys},
        {"a line's end, the next line shorter", "select a, b, c from t\nx", 0, -1, false, false,
         keys},
        {"a long line's end", LongLine(20000) + "\n" + LongLine(20000), 0, -1, false, false, keys},
        {"a long line's middle", LongLine(20000) + "\n" + LongLine(20000), 0, 9000, false, false,
         keys},
        {"after characters of several bytes", accents + "\r\n" + accents + " tail", 0, -1, false,
         false, keys},
        {"over a selection", "select a from t\nwhere b = 1", 0, 7, true, false, keys},
        {"in overtype", "select a from t\nwhere b = 1", 0, 7, false, true, keys},
    };
    for (const TTypingCase& typing : cases) {
        TSynEdit editor;
        QsciScintilla qscintillas;
        const std::vector<TTyped> typed = Type(editor, typing);
        const std::vector<TTyped> expected = Type(qscintillas, typing);
        ASSERT_EQ(typed.size(), expected.size());
        EXPECT_EQ(typed[0], expected[0]) << typing.Name << ": typed";
        EXPECT_EQ(typed[1], expected[1]) << typing.Name << ": a line down";
        EXPECT_EQ(typed[2], expected[2]) << typing.Name << ": undone";
        EXPECT_NE(typed[0].Text, typing.Text) << typing.Name;
    }
}

TEST_F(TSynEditTyping, BackSpacesDoWhatQScintillasBackSpaceDoes)
{
    const QString accents = QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80");
    const std::vector<TTypingCase> cases{
        {"a short line's middle", "select a from t\nwhere b = 1", 0, 7, false, false, "\b\bx\b"},
        {"characters of several bytes and a line end", accents + "\r\n" + accents + " tail", 1, 3,
         false, false, "\b\b\b\b\b\b"},
        {"a long line's end", LongLine(20000) + "\n" + LongLine(20000), 0, -1, false, false,
         "ab\b\b\b\b"},
        {"a long line's middle", LongLine(20000) + "\n" + LongLine(20000), 0, 9000, false, false,
         "\b\b\b"},
        {"in the indentation", "select\n        a", 1, 8, false, false, "\b\b"},
        {"over a selection", "select a from t\nwhere b = 1", 0, 7, true, false, "\b\b"},
        {"in overtype", "select a from t\nwhere b = 1", 0, 7, false, true, "\b\b"},
    };
    for (const TTypingCase& typing : cases) {
        TSynEdit editor;
        QsciScintilla qscintillas;
        const std::vector<TTyped> typed = Type(editor, typing);
        const std::vector<TTyped> expected = Type(qscintillas, typing);
        ASSERT_EQ(typed.size(), expected.size());
        EXPECT_EQ(typed[0], expected[0]) << typing.Name << ": typed";
        EXPECT_EQ(typed[1], expected[1]) << typing.Name << ": a line down";
        EXPECT_EQ(typed[2], expected[2]) << typing.Name << ": undone";
        EXPECT_NE(typed[0].Text, typing.Text) << typing.Name;
    }
}

// The text after a character deleted with BackSpace is coloured anew by the time the key has
// been handled, before any paint: the caret's line, laid out before, was laid out again at the
// paint.
TEST_F(TSynEditTyping, TheTextAfterABackSpaceIsColouredBeforeThePaint)
{
    TSynEdit editor;
    SynEditInitialize(&editor);
    editor.setText(LongLine(20000));
    editor.resize(600, 200);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.setFocus();
    editor.setCursorPosition(0, 9000);
    editor.viewport()->repaint();
    for (int key = 0; key < 4; ++key) {
        QTest::keyClick(&editor, Qt::Key_Backspace);
        const long caret = editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
        EXPECT_GT(editor.SendScintilla(QsciScintilla::SCI_GETENDSTYLED), caret) << key;
    }
}

// The typed character is coloured by the time the key has been handled, before any paint:
// Scintilla lays the caret's line out to place the caret, and a line laid out before its new
// text was coloured was laid out again at the paint.
TEST_F(TSynEditTyping, ATypedCharacterIsColouredBeforeThePaint)
{
    TSynEdit editor;
    SynEditInitialize(&editor);
    editor.setText(LongLine(20000));
    editor.resize(600, 200);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.setFocus();
    editor.setCursorPosition(0, editor.text().size());
    editor.viewport()->repaint();
    for (const char* word : {"w", "h", "e", "r", "e", " ", "'", "s"}) {
        QTest::keyClicks(&editor, word);
        const long caret = editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
        EXPECT_GE(editor.SendScintilla(QsciScintilla::SCI_GETENDSTYLED), caret) << word;
    }
    const long end = editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    EXPECT_EQ(editor.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, end - 8),
              long(QsciLexerSQL::Keyword));
    EXPECT_EQ(editor.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, end - 1),
              long(QsciLexerSQL::SingleQuotedString));
}
