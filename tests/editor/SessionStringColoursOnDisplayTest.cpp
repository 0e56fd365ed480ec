// The SQL editor colours a literal where its session reads one: the user changes the session's
// string setting (PostgreSQL's standard_conforming_strings, MariaDB's NO_BACKSLASH_ESCAPES) in
// one window, and every SQL window on that connection paints the same line anew, the text the
// session now reads as a literal in the "String" colour and the rest out of it.
#include <Qsci/qscilexersql.h>

#include "SQLEditorWindowFixture.h"
#include "TEditorServer.h"
#include "core/text/ColorValues.h"
#include "support/TestServers.h"

namespace
{

const QColor StringColour(0, 160, 0);
// Read as ''a\'' then code, then ' from t' where a backslash escapes nothing; as one literal
// up to the quote before "from" where it does.
constexpr const char* Line = "select 'a\\' as x, ' from t'";

struct TSetting {
    const char* Statement;
    bool Escapes;
};

class SessionStringColoursOnDisplay : public SQLEditorWindowFixture,
                                      public ::testing::WithParamInterface<TEditorServer>
{
  protected:
    void SetUp() override
    {
        SQLEditorWindowFixture::SetUp();
        QDB_NEED(params, Pg() ? TestServers::PostgreSQL() : TestServers::MariaDB());
        TConfig::Instance()
            ->OpenSection("Environment\\Editor\\Syntax colors\\String")
            ->WriteInteger("foreground", int(Colors::FromQColor(StringColour)));
        RegisterConnection(
            GetParam().Kind, params,
            {GetParam().Connection, GetParam().Type, params.Server, params.User, params.Database});
    }
    void TearDown() override
    {
        delete second.data();
        SQLEditorWindowFixture::TearDown();
    }

    bool Pg() const { return GetParam().Kind == TClientKind::PostgreSQL; }
    std::vector<TSetting> Settings() const
    {
        if (Pg())
            return {{"set standard_conforming_strings = off", true},
                    {"set standard_conforming_strings = on", false}};
        return {{"set sql_mode = 'NO_BACKSLASH_ESCAPES'", false}, {"set sql_mode = ''", true}};
    }

    // Whether the editor paints the piece of its line in the string colour, and styles it so.
    static bool PaintedAsString(QsciScintilla& editor, const char* piece)
    {
        using Sci = QsciScintillaBase;
        editor.viewport()->repaint();
        const QImage shown = editor.viewport()->grab().toImage();
        const QString text = editor.text();
        const long start = long(text.toUtf8().indexOf(piece));
        EXPECT_GE(start, 0) << piece;
        const long end = start + long(std::strlen(piece));
        const int left = int(editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, start));
        const int right = int(editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, end));
        const int top = int(editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, start));
        const int height = int(editor.SendScintilla(Sci::SCI_TEXTHEIGHT, 0L));
        const qreal ratio = shown.devicePixelRatio();
        int inColour = 0;
        for (int y = int(top * ratio); y < int((top + height) * ratio); ++y)
            for (int x = int(left * ratio); x < int(right * ratio); ++x) {
                const QColor pixel = shown.pixelColor(x, y);
                inColour += std::abs(pixel.red() - StringColour.red()) < 40 &&
                            std::abs(pixel.green() - StringColour.green()) < 40 &&
                            std::abs(pixel.blue() - StringColour.blue()) < 40;
            }
        bool styled = true;
        for (long at = start; at < end; ++at)
            styled = styled && editor.SendScintilla(Sci::SCI_GETSTYLEAT, at) ==
                                   QsciLexerSQL::SingleQuotedString;
        EXPECT_EQ(inColour > 0, styled) << piece << ": painted as styled";
        return styled && inColour > 0;
    }

    // Both editors paint the line as a session with the setting reads it.
    void ExpectReadAs(bool escapes, const char* when)
    {
        for (T_ChildSQL* shown : {window, second.data()}) {
            SCOPED_TRACE(std::string(when) +
                         (shown == window ? ", the window that ran it" : ", the other window"));
            EXPECT_EQ(PaintedAsString(*shown->Editor, "as x"), escapes);
            EXPECT_EQ(PaintedAsString(*shown->Editor, "from t"), !escapes);
        }
    }

    QPointer<T_ChildSQL> second;
};

} // namespace

TEST_P(SessionStringColoursOnDisplay, EveryWindowOnTheSessionPaintsLiteralsAsItReadsThem)
{
    OpenWindow();
    second = T_ChildWin::Create<T_ChildSQL>(nullptr, &statusBar, prompt);
    second->resize(800, 600);
    second->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second));
    for (T_ChildSQL* shown : {window, second.data()})
        shown->Editor->setText(QString("\n\n") + Line);
    ExpectReadAs(!Pg(), "as a new session reads it");
    for (const TSetting& setting : Settings()) {
        QApplication::setActiveWindow(window);
        window->Editor->setFocus();
        PutText(QString(setting.Statement) + "\n\n" + Line, 1);
        prompt->Answers.assign(4, true);
        PressExecute();
        ASSERT_TRUE(errors.empty()) << errors[0];
        QApplication::processEvents();
        ExpectReadAs(setting.Escapes, setting.Statement);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, SessionStringColoursOnDisplay,
                         ::testing::Values(TEditorServer{"pg", TClientKind::PostgreSQL,
                                                         ctype::PostgreSQL, stype::PostgreSQL},
                                           TEditorServer{"my", TClientKind::MySQL, ctype::MySQL,
                                                         stype::MySQL}),
                         [](const auto& info) { return std::string(info.param.Name); });
