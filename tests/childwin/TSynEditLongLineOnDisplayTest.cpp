// Keys on a line of many different pieces (a generated list of values, each number a piece of its
// own; a dump's extended INSERT of quoted digests, names and numbers): the editor measures only the
// text a key changed, not every piece of the line again, and shows the line where a plain
// QsciScintilla shows it, in the colours lexing it whole gives.
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>

#include "TTextMeasures.h"
#include "childwin/SqlLexer.h"
#include "childwin/SynEditInitialize.h"
#include "childwin/TSqlExtraStyles.h"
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

// A row's digest: 32 hexadecimal digits that differ from row to row.
QString Digest(int row)
{
    return QString::number(quint64(row) * 0x9E3779B97F4A7C15ULL, 16).rightJustified(16, '0') +
           QString::number(quint64(row + 1) * 0xC2B2AE3D27D4EB4FULL, 16).rightJustified(16, '0');
}

// An extended INSERT as mysqldump writes it, each row with a digest and a long non-ASCII name:
// INSERT INTO `orders` VALUES (1,'<digest>','Jürgen Müller, Zürich Straße 1',NULL),...;
QString DumpLine()
{
    QString line = "INSERT INTO `orders` VALUES ";
    for (int row = 1; row <= Rows / 8; ++row)
        line += QString(row > 1 ? ",(" : "(") + QString::number(row) + ",'" + Digest(row) +
                "','Jürgen Müller, Zürich Straße " + QString::number(row) + "',NULL)";
    return line + ";";
}

// select 1 as c1, 'Jürgen Müller' as n1 union all select 2 as c2, ... : blanks in code on each
// row, and characters beyond ASCII.
QString SelectUnionLine()
{
    QString line;
    for (int row = 1; row <= Rows / 4; ++row) {
        const QString number = QString::number(row);
        line += (row > 1 ? " union all select " : "select ") + number + " as c" + number +
                ", 'Jürgen Müller’s' as n" + number;
    }
    return line + ";";
}

class TSynEditLongLineOnDisplay : public ::testing::Test
{
  protected:
    // The editor shown with the line, its keyboard in it, its caret at a byte position.
    static void Show(QsciScintilla& editor, long caret, const QString& line = ValuesLine())
    {
        SynEditInitialize(&editor);
        editor.setText(line);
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

    // The style of each character of the editor's text, a blank restyled for its colour and a
    // piece of a long string styled in its style's twin counted in the lexer's own.
    static std::string LexerStyles(QsciScintilla& editor)
    {
        const long length = editor.SendScintilla(QsciScintilla::SCI_GETLENGTH);
        std::string styled(std::size_t(2 * length + 2), '\0');
        editor.SendScintilla(QsciScintilla::SCI_GETSTYLEDTEXT, 0L, length, styled.data());
        std::string styles(std::size_t(length), '\0');
        for (std::size_t at = 0; at < styles.size(); ++at) {
            const auto style = TSqlExtraStyles::LexerStyle(std::uint8_t(styled[2 * at + 1]));
            styles[at] = style == SqlLexer::Space ? char(QsciLexerSQL::Default) : char(style);
        }
        return styles;
    }

    // Pixels of the characters [start, end) painted near the colour.
    static int PixelsOf(QsciScintilla& editor, long start, long end, const QColor& colour)
    {
        const auto x = [&editor](long position) {
            return int(editor.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, position));
        };
        const int top =
            int(editor.SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, start));
        const int height = int(editor.SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0L));
        const QImage shown =
            editor.viewport()->grab(QRect(x(start), top, x(end) - x(start), height)).toImage();
        int count = 0;
        for (int row = 0; row < shown.height(); ++row)
            for (int column = 0; column < shown.width(); ++column) {
                const QColor pixel = shown.pixelColor(column, row);
                count += std::abs(pixel.red() - colour.red()) < 40 &&
                         std::abs(pixel.green() - colour.green()) < 40 &&
                         std::abs(pixel.blue() - colour.blue()) < 40;
            }
        return count;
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
        // Past the first key, a key has only the few pieces it made measured: a few dozen
        // numbers whose places in Scintilla's table were taken were measured again at each key.
        for (int time = 0; time < 3; ++time)
            EXPECT_LT(MeasuredForKey(editor, key.Key, key.Character), time == 0 ? Rows / 20 : 20)
                << key.Name << ", key " << time + 1;
    }
}

// A dump's extended INSERT holds thousands of quoted digests, each longer than the pieces Scintilla
// keeps the measures of: each key measured them all again, most of a second on a line of a
// megabyte on the X server.
TEST_F(TSynEditLongLineOnDisplay, AKeyOnALineOfQuotedDigestsMeasuresOnlyTheTextItChanged)
{
    const QString line = DumpLine();
    const long length = line.toUtf8().size();
    struct TKey {
        const char* Name;
        long Caret;
        Qt::Key Key;
        char Character;
    };
    const std::vector<TKey> keys{
        {"a character at the line's start", 0, Qt::Key_X, 'x'},
        {"a character in a digest in the middle", line.left(line.size() / 2).lastIndexOf("','"),
         Qt::Key_X, 'x'},
        {"a BackSpace in the middle", length / 2, Qt::Key_Backspace, 0},
        {"a character at the line's end", length, Qt::Key_X, 'x'},
    };
    for (const TKey& key : keys) {
        TSynEdit editor;
        Show(editor, key.Caret, line);
        for (int time = 0; time < 3; ++time)
            EXPECT_LT(MeasuredForKey(editor, key.Key, key.Character), 20)
                << key.Name << ", key " << time + 1;
    }
}

// The pieces a long string is styled in paint as the string: a digest, a name of more than a
// piece and the numbers beside them show in their syntax colours after a key, where the view
// shows them at the line's start, middle and end.
TEST_F(TSynEditLongLineOnDisplay, ALineOfQuotedDigestsShowsItsColoursAfterAKey)
{
    const QString line = DumpLine();
    const QByteArray bytes = line.toUtf8();
    for (const double share : {0.0, 0.5, 1.0}) {
        TSynEdit editor;
        Show(editor, long(double(bytes.size()) * share), line);
        auto* lexer = static_cast<SqlLexer*>(editor.lexer());
        QTest::keyClicks(&editor, "x");
        editor.viewport()->repaint();
        // The row after the caret (the last one after a key at the end), its start brought to
        // the view's left: its number, digest and name.
        const QByteArray text = editor.text().toUtf8();
        const long caret = editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
        const long after = text.indexOf(",(", caret);
        const long number = (after >= 0 ? after : text.lastIndexOf(",(")) + 2;
        const long digest = text.indexOf("'", number) + 1;
        const long name = text.indexOf("'", digest + 32) + 3;
        const long nameEnd = text.indexOf("'", name);
        const auto x = [&editor](long position) {
            return editor.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, position);
        };
        editor.resize(1200, 200);
        editor.SendScintilla(QsciScintilla::SCI_SETXOFFSET, x(number) - x(0) - 20);
        editor.viewport()->repaint();
        ASSERT_GT(nameEnd - name, long(TSqlExtraStyles::MeasuredRunMost)) << share;
        const auto inColour = [&](long start, long end, int style) {
            return PixelsOf(editor, start, end, lexer->color(style));
        };
        const int string = QsciLexerSQL::SingleQuotedString;
        // The ends of the digest and the name are styled as the twin of a string.
        for (const long twin : {digest + 31, nameEnd - 1})
            ASSERT_EQ(editor.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, twin),
                      string + TSqlExtraStyles::TwinOffset)
                << share;
        EXPECT_GT(inColour(number, digest - 2, QsciLexerSQL::Number), 0) << share;
        EXPECT_EQ(inColour(number, digest - 2, string), 0) << share;
        for (const auto& [start, end] : {std::pair{digest, digest + 16},
                                         {digest + 28, digest + 32},
                                         {name, name + 8},
                                         {nameEnd - 2, nameEnd}}) {
            EXPECT_GT(inColour(start, end, string), 0) << share << " at " << start - number;
            EXPECT_EQ(inColour(start, end, QsciLexerSQL::Number), 0) << share;
        }
        // A colour set for strings anew, as the syntax colour settings set it, paints the pieces.
        const QColor before = lexer->color(string);
        lexer->setColor(QColor(0x00, 0x80, 0x00), string);
        editor.viewport()->repaint();
        for (const auto& [start, end] :
             {std::pair{digest, digest + 16}, {digest + 28, digest + 32}}) {
            EXPECT_GT(inColour(start, end, string), 0) << share << " at " << start - number;
            EXPECT_EQ(PixelsOf(editor, start, end, before), 0) << share << " at " << start - number;
        }
    }
}

// Of a long line, only the part in view and a little around it is restyled (its blanks given their
// colour) at a key: on a line with characters beyond ASCII before the view, most of the line was,
// a good part of each key's time at a dump's end. The blanks in view are all restyled still.
TEST_F(TSynEditLongLineOnDisplay, AKeyRestylesTheBlanksAroundTheViewOnly)
{
    const QString line = SelectUnionLine();
    const long length = line.toUtf8().size();
    for (const double share : {0.5, 1.0}) {
        TSynEdit editor;
        Show(editor, long(double(length) * share), line);
        QTest::keyClicks(&editor, "x");
        editor.viewport()->repaint();
        const auto x = [&editor](long position) {
            return editor.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, position);
        };
        const long textLeft = x(0) + editor.SendScintilla(QsciScintilla::SCI_GETXOFFSET);
        const long textRight = editor.viewport()->width();
        // The first position at or right of an x.
        const auto at = [&](long wanted) {
            long low = 0;
            long high = length + 1;
            while (low < high) {
                const long middle = (low + high) / 2;
                (x(middle) < wanted ? low = middle + 1 : high = middle);
            }
            return low;
        };
        const long shownFrom = at(textLeft);
        const long shownTo = at(textRight);
        ASSERT_LT(shownFrom + 20, shownTo) << share;
        const QByteArray text = editor.text().toUtf8();
        const auto style = [&editor](long position) {
            return editor.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, position);
        };
        const auto isString = [&](long position) {
            return TSqlExtraStyles::LexerStyle(std::uint8_t(style(position))) ==
                   QsciLexerSQL::SingleQuotedString;
        };
        int blanksInView = 0;
        for (long position = shownFrom; position < shownTo; ++position)
            if (text[qsizetype(position)] == ' ' && !isString(position)) {
                ++blanksInView;
                EXPECT_EQ(style(position), long(SqlLexer::Space)) << share << " at " << position;
            }
        EXPECT_GT(blanksInView, 3) << share;
        // A blank far before the view keeps the lexer's style.
        const long farBefore = text.lastIndexOf(" union ", shownFrom - 100000) + 6;
        ASSERT_GT(farBefore, 6) << share;
        EXPECT_EQ(style(farBefore), long(QsciLexerSQL::Default)) << share;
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

// A key colours the line only as far as its colours change, the rest of the line keeping those it
// had: the colours are the ones lexing the whole line gives, after keys that change the colours
// up to the line's end (a quote, a comment) as after keys that change a word only, at the line's
// start, in its middle and at its end, and the line's end is painted in them.
TEST_F(TSynEditLongLineOnDisplay, KeysColourTheLineAsLexingItWholeDoes)
{
    struct TKeys {
        const char* Name;
        // Where the caret starts: a byte offset from the line's start, or from its end if below 0.
        long Offset;
        const char* Keys;
        // Whether the line's end is then painted in the colour of strings.
        bool EndsInAString;
    };
    const std::vector<TKeys> cases{
        {"a word at the start", 0, "x1 ", false},
        {"a quote at the start", 0, "'", true},
        {"a quote at the start, then closed", 0, "'a'", false},
        {"a comment opened in the middle", 200000, "/*", false},
        {"a line comment in the middle", 200000, "--", false},
        {"a quote in the middle, deleted again", 200000, "'\b", false},
        {"a BackSpace in a number in the middle", 200001, "\b\b", false},
        {"a sign before a digit in the middle", 200000, "-", false},
        {"a quote at the end", -1, "'", true},
    };
    for (const TKeys& keys : cases) {
        TSynEdit editor;
        const long length = ValuesLine().toUtf8().size();
        Show(editor, keys.Offset >= 0 ? keys.Offset : length + 1 + keys.Offset);
        for (const char* key = keys.Keys; *key; ++key) {
            if (*key == '\b')
                QTest::keyClick(&editor, Qt::Key_Backspace);
            else
                QTest::keyClicks(&editor, QString(QChar(*key)));
            editor.viewport()->repaint();
        }
        editor.SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
        QApplication::processEvents();
        editor.viewport()->repaint();

        QsciScintilla whole;
        SqlLexer* lexer = SynEditInitialize(&whole);
        whole.setText(editor.text());
        whole.SendScintilla(QsciScintilla::SCI_COLOURISE, 0L, -1L);
        const std::string typed = LexerStyles(editor);
        const std::string wholes = LexerStyles(whole);
        ASSERT_EQ(typed.size(), wholes.size()) << keys.Name;
        std::size_t same = 0;
        while (same < typed.size() && typed[same] == wholes[same])
            ++same;
        EXPECT_EQ(same, typed.size()) << keys.Name << ": the first character styled otherwise";

        const long end = editor.SendScintilla(QsciScintilla::SCI_GETLENGTH);
        const int stringPixels =
            PixelsOf(editor, end - 12, end, lexer->color(QsciLexerSQL::SingleQuotedString));
        if (keys.EndsInAString)
            EXPECT_GT(stringPixels, 0) << keys.Name;
        else
            EXPECT_EQ(stringPixels, 0) << keys.Name;
    }
}
