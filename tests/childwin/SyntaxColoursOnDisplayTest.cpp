// The "Variable" and "Space" syntax colours as an editor paints them: variables (":name",
// "@var", "@@var") in code, and the blanks between tokens, never what stands in a comment or
// string, nor a cast, an assignment or a slice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <Qsci/qsciscintilla.h>

#include "childwin/SynEditInitialize.h"
#include "core/settings/TConfig.h"
#include "core/text/ColorValues.h"
#include "support/TOwnSettings.h"

namespace
{

constexpr const char* Syntax = "Environment\\Editor\\Syntax colors\\";
const QColor VariableColour(0, 160, 0);
const QColor SpaceColour(255, 200, 0);

class SyntaxColoursOnDisplay : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        TConfig::Instance()
            ->OpenSection(AnsiString(Syntax) + "Variable")
            ->WriteInteger("foreground", int(Colors::FromQColor(VariableColour)));
        TConfig::Instance()
            ->OpenSection(AnsiString(Syntax) + "Space")
            ->WriteInteger("background", int(Colors::FromQColor(SpaceColour)));
    }

    // Shows the editor with the text, the caret on its last line (whose colour would cover the
    // others), and paints it.
    void Show(const QString& text)
    {
        lexer = SynEditInitialize(&editor);
        editor.setText(text);
        editor.setCursorPosition(editor.lines() - 1, 0);
        editor.resize(900, 200);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        QApplication::processEvents();
        shown = editor.viewport()->grab().toImage();
    }

    long At(const QString& piece, int occurrence = 0) const
    {
        qsizetype at = -1;
        for (int i = 0; i <= occurrence; ++i)
            at = editor.text().indexOf(piece, at + 1);
        EXPECT_GE(at, 0) << piece.toStdString();
        return long(editor.text().left(at).toUtf8().size());
    }
    int StyleAt(long position) const
    {
        return int(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, position));
    }
    // Each character's style from the start of the piece on, for its length.
    std::vector<int> Styles(const QString& piece, int occurrence = 0) const
    {
        std::vector<int> styles;
        const long start = At(piece, occurrence);
        for (long i = 0; i < long(piece.toUtf8().size()); ++i)
            styles.push_back(StyleAt(start + i));
        return styles;
    }
    // Where the characters [start, end) are painted in the viewport.
    QRect Painted(long start, long end) const
    {
        using Sci = QsciScintillaBase;
        const int left = int(editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, start));
        const int right = int(editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, end));
        const int top = int(editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, start));
        const int height = int(editor.SendScintilla(Sci::SCI_TEXTHEIGHT, 0L));
        return QRect(left, top, right - left, height);
    }
    // Pixels of the area near the colour.
    int PixelsOf(const QRect& area, const QColor& colour) const
    {
        const qreal ratio = shown.devicePixelRatio();
        int count = 0;
        for (int y = int(area.top() * ratio); y < int((area.bottom() + 1) * ratio); ++y)
            for (int x = int(area.left() * ratio); x < int((area.right() + 1) * ratio); ++x) {
                const QColor pixel = shown.pixelColor(x, y);
                count += std::abs(pixel.red() - colour.red()) < 40 &&
                         std::abs(pixel.green() - colour.green()) < 40 &&
                         std::abs(pixel.blue() - colour.blue()) < 40;
            }
        return count;
    }

    TOwnSettings settings;
    QsciScintilla editor;
    SqlLexer* lexer = nullptr;
    QImage shown;
};

} // namespace

TEST_F(SyntaxColoursOnDisplay, VariablesAndBlanksTakeTheirColours)
{
    Show("select :name, @var, @@rowcount, a::text, x := 1 -- :note @note\n"
         "from t where s = ':no @no' and arr[1:2] = :1\n"
         "");
    const int V = SqlLexer::Variable;
    const int S = SqlLexer::Space;
    EXPECT_EQ(Styles(":name"), std::vector<int>(5, V));
    EXPECT_EQ(Styles("@var"), std::vector<int>(4, V));
    EXPECT_EQ(Styles("@@rowcount"), std::vector<int>(10, V));
    EXPECT_EQ(Styles(":1"), std::vector<int>(2, V)) << "a parameter by position";
    for (const char* none : {"::text", ":= 1", ":note", "@note", ":no @no", "1:2"})
        for (const int style : Styles(none))
            EXPECT_NE(style, V) << none;
    EXPECT_EQ(StyleAt(At(" :name")), S);
    EXPECT_EQ(StyleAt(At(" where")), S);
    EXPECT_NE(StyleAt(At(" :note")), S) << "a blank in a comment is the comment's";
    EXPECT_NE(StyleAt(At(" @no")), S) << "a blank in a string is the string's";
    EXPECT_EQ(lexer->color(V), VariableColour);
    EXPECT_EQ(lexer->paper(S), SpaceColour);

    // What the screen shows: the variable in its colour, the words around it not; the blank
    // before it filled with the blanks' colour (the glyphs beside it may reach into its cell).
    const long name = At(":name");
    EXPECT_GT(PixelsOf(Painted(name, name + 5), VariableColour), 0);
    EXPECT_EQ(PixelsOf(Painted(0, 6), VariableColour), 0) << "select";
    const QRect blank = Painted(name - 1, name);
    const qreal ratio = shown.devicePixelRatio();
    EXPECT_GT(PixelsOf(blank, SpaceColour),
              int(blank.width() * blank.height() * ratio * ratio) / 2);
    EXPECT_EQ(PixelsOf(Painted(At(":no"), At(":no") + 3), VariableColour), 0) << "in a string";
}

// Typing restyles: a variable typed after the text was painted takes its colour at the next
// paint, and one whose sign is deleted loses it.
TEST_F(SyntaxColoursOnDisplay, TypedVariablesTakeTheirColourAtTheNextPaint)
{
    Show("select a from t\nwhere b = 1");
    editor.setCursorPosition(1, 10);
    QTest::keyClicks(&editor, ":x");
    QApplication::processEvents();
    editor.viewport()->repaint();
    EXPECT_EQ(Styles(":x"), std::vector<int>(2, SqlLexer::Variable));
    editor.setCursorPosition(1, 11);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    editor.viewport()->repaint();
    EXPECT_NE(StyleAt(At("x1")), SqlLexer::Variable);
}

// Of a line too long to look at whole, the part in view is restyled wherever the view is, after
// plain characters as after tabs and characters of several bytes.
TEST_F(SyntaxColoursOnDisplay, ALongLineIsRestyledWhereItIsSeen)
{
    for (const QString& piece : {QString(", a + b"), QString::fromUtf8(",\tM\xC3\xBCller + b")}) {
        QString line = "select :near";
        while (line.size() < 20000)
            line += piece;
        line += ", :far from t";
        Show(line);
        EXPECT_EQ(Styles(":near"), std::vector<int>(5, SqlLexer::Variable));
        editor.setCursorPosition(0, int(line.size()));
        editor.ensureCursorVisible();
        QApplication::processEvents();
        editor.viewport()->repaint();
        EXPECT_EQ(Styles(":far"), std::vector<int>(4, SqlLexer::Variable)) << piece.toStdString();
    }
}

// Typing on a long line colours it as the whole line is coloured: the lexer takes up its work
// near the key rather than at the line's start, and comes to the same colours, at the line's
// end and in its middle.
TEST_F(SyntaxColoursOnDisplay, TypingOnALongLineColoursItAsTheWholeLineIsColoured)
{
    QString line = "select";
    while (line.size() < 20000)
        line += " 'a b', /* c d */ x1 + :v, 2.5e3, \"q r\", `s t`, @w, from";
    Show(line);
    const auto typeAt = [&](int index, const QString& keys) {
        editor.setCursorPosition(0, index);
        editor.ensureCursorVisible();
        editor.viewport()->repaint();
        for (const QChar key : keys) {
            QTest::keyClicks(&editor, QString(key));
            editor.viewport()->repaint();
        }
    };
    typeAt(10000, " 'e f' /* g h */ select :p, y2");
    typeAt(int(editor.text().size()), " 'i j', /* k l */ where :q = 3 and \"m n\" = @r");
    typeAt(int(editor.text().size()) - 20, " :s 'o");

    QsciScintilla fresh;
    SynEditInitialize(&fresh);
    fresh.setText(editor.text());
    fresh.resize(editor.size());
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    int caretLine = 0, caretIndex = 0;
    editor.getCursorPosition(&caretLine, &caretIndex);
    fresh.setCursorPosition(caretLine, caretIndex);
    fresh.SendScintilla(QsciScintillaBase::SCI_SETXOFFSET,
                        editor.SendScintilla(QsciScintillaBase::SCI_GETXOFFSET));
    editor.viewport()->repaint();
    fresh.viewport()->repaint();

    // In view every style is the same; elsewhere a blank may not have been restyled yet, and a
    // variable's characters hold the lexer's styles where it was not in view.
    const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    long shown = length;
    while (shown > 0 &&
           editor.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, shown - 1) >= 0)
        --shown;
    ASSERT_LT(shown, length - 50) << "the view shows the line's end";
    const auto restyled = [](int style) {
        return style == SqlLexer::Space || style == SqlLexer::Variable;
    };
    for (long at = 0; at < length; ++at) {
        const int typed = StyleAt(at);
        const int whole = int(fresh.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, at));
        if (at >= shown || (!restyled(typed) && !restyled(whole))) {
            ASSERT_EQ(typed, whole) << "at " << at << " of " << length;
        }
    }
}

// The end of a large text takes its colours at the first paint that shows it, the text before
// it being skipped, and the text skipped takes them when it comes into view.
TEST_F(SyntaxColoursOnDisplay, TheEndOfALargeTextIsColouredAtItsFirstPaint)
{
    const QString statement = "-- e f\nselect a, 'b c' from t where d = 1;\n";
    QString text;
    while (text.size() < 4000000)
        text += statement;
    text += "select :middle from t_middle;\n";
    while (text.size() < 8000000)
        text += statement;
    text += "select :last from t_last;";
    // Painted at once, before the editor has had idle time to colour anything.
    lexer = SynEditInitialize(&editor);
    editor.setText(text);
    editor.resize(900, 200);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.setCursorPosition(editor.lines() - 1, 0);
    editor.ensureCursorVisible();
    editor.viewport()->repaint();
    EXPECT_EQ(Styles(":last"), std::vector<int>(5, SqlLexer::Variable));
    EXPECT_EQ(StyleAt(At("t_last")), QsciLexerSQL::Identifier);
    EXPECT_EQ(StyleAt(At("from t_last")), QsciLexerSQL::Keyword);
    EXPECT_GE(editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED), At("t_last"));

    editor.setFirstVisibleLine(int(text.left(text.indexOf(":middle")).count('\n')));
    editor.viewport()->repaint();
    EXPECT_EQ(Styles(":middle"), std::vector<int>(7, SqlLexer::Variable));
    EXPECT_EQ(StyleAt(At("from t_middle")), QsciLexerSQL::Keyword);
    const long before = long(text.lastIndexOf("'b c'", text.indexOf(":middle")));
    EXPECT_EQ(StyleAt(before), QsciLexerSQL::SingleQuotedString) << "a line before in view";
}
