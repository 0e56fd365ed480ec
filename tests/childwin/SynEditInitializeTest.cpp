/*
 * Checks that SynEditInitialize gives a QsciScintilla editor its SqlLexer and editor settings,
 * taken from the settings store, and writes the defaults there when they are missing. Each case
 * first writes values into TConfig sections, through Store or WriteBool, then calls
 * SynEditInitialize and reads the result back from the lexer (colours, papers, fonts, dialect) and
 * from the editor (tabs, edge, caret line). The dialect follows the server of the connection
 * registered by Connect. An editor's existing lexer is either kept or replaced by one for that
 * dialect. NewSqlLexer is also tested on its own, for the keyword sets each dialect colours.
 */
#include "childwin/SynEditInitialize.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QPalette>
#include <Qsci/qsciscintilla.h>

#include "childwin/SqlLexerMySQL.h"
#include "core/settings/TConfig.h"
#include "core/text/ColorContrast.h"
#include "core/text/ColorValues.h"
#include "support/RegisterConnection.h"
#include "support/TOwnSettings.h"
#include "support/TStubDriver.h"

namespace
{
// Section for the editor-wide values. Syntax ends in a backslash, so appending a token kind's name
// gives that kind's section, as in Syntax + "Key".
constexpr const char* Editor = "Environment\\Editor";
constexpr const char* Syntax = "Environment\\Editor\\Syntax colors\\";

// Values the first initialisation must store for one token kind. Foreground is compared as the
// stored integer, not as a QColor.
struct SyntaxDefault {
    const char* Name;
    int Foreground;
    bool Bold;
    bool Italic;
};

const SyntaxDefault SyntaxDefaults[] = {
    {"Comment", 8421504, false, true},  {"DataType", 32768, false, false},
    {"Function", 32896, false, false},  {"Identifier", 536870911, false, false},
    {"Key", 16711680, false, false},    {"Number", 128, false, false},
    {"Space", 12632256, false, false},  {"String", 255, false, false},
    {"Symbol", 16711680, false, false}, {"Variable", 8388736, false, false},
    {"Package", 8388736, true, false},  {"PLSQL", 128, true, false},
};

// Every case starts from an empty settings store of its own and no connection.
class SynEditInitializeTest : public ::testing::Test
{
  protected:
    // Opens the section through the TConfig singleton on every call, so a read sees whatever Store
    // or SynEditInitialize wrote earlier in the same case.
    static bool Stored(const AnsiString& section, const AnsiString& name)
    {
        return TConfig::Instance()->OpenSection(section)->ValueExists(name);
    }
    // A missing value fails the case by itself, and the -12345 fallback keeps an absent value from
    // passing as a matching default.
    static int StoredInt(const AnsiString& section, const AnsiString& name)
    {
        EXPECT_TRUE(Stored(section, name)) << section << " " << name;
        return TConfig::Instance()->OpenSection(section)->ReadInteger(name, -12345);
    }
    // Writes before SynEditInitialize runs, so the call finds the value stored and applies it
    // instead of its default.
    static void Store(const AnsiString& section, const AnsiString& name, int value)
    {
        TConfig::Instance()->OpenSection(section)->WriteInteger(name, value);
    }
    // The dialect tests rely on the connection registered here to pick the lexer, and the stub
    // driver stands in for a real one.
    static void Connect(ServerType serverType)
    {
        RegisterConnection(std::make_unique<TStubDriver>(),
                           {ctype::ODBC, serverType, "host", "user", "db"});
    }

    // Declared before editor, so the settings object is constructed first and destroyed last,
    // around everything the editor does.
    TOwnSettings settings;
    QsciScintilla editor;
};
} // namespace

TEST_F(SynEditInitializeTest, AFirstEditorGetsAndStoresTheDefaults)
{
    SqlLexer* lexer = SynEditInitialize(&editor);

    ASSERT_EQ(editor.lexer(), lexer);
    EXPECT_EQ(lexer->Dialect(), TSQLDialect::sqlStandard);
    // The family on screen falls back to the system's fixed font when Courier New is absent. The
    // stored FontName below is still "Courier New", so the store keeps the requested name, not the
    // resolved one.
    const QString family = QFontDatabase::hasFamily("Courier New")
                               ? QString("Courier New")
                               : QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    EXPECT_EQ(lexer->font(QsciLexerSQL::Default).family(), family);
    EXPECT_EQ(lexer->font(QsciLexerSQL::Keyword).pointSize(), 10);
    EXPECT_EQ(editor.tabWidth(), 4);
    EXPECT_FALSE(editor.tabIndents());
    EXPECT_TRUE(editor.indentationsUseTabs());
    EXPECT_EQ(editor.edgeMode(), QsciScintilla::EdgeNone);
    EXPECT_TRUE(editor.SendScintilla(QsciScintillaBase::SCI_GETCARETLINEVISIBLE));
    EXPECT_EQ(editor.SendScintilla(QsciScintillaBase::SCI_GETCARETLINEBACK), 14938338);
    EXPECT_EQ(lexer->paper(QsciLexerSQL::Keyword), QPalette().color(QPalette::Base));

    EXPECT_EQ(StoredInt(Editor, "FontSize"), 10);
    EXPECT_EQ(TConfig::Instance()->OpenSection(Editor)->ReadString("FontName", ""), "Courier New");
    // Compared through static_cast<int> because the expected constant is unsigned and lies above
    // the int range, while ReadInteger returns an int.
    EXPECT_EQ(StoredInt(Editor, "BackgroundColor"), static_cast<int>(2147483653u));
    EXPECT_EQ(StoredInt(Editor, "TabSpace"), 4);
    EXPECT_EQ(StoredInt(Editor, "SmartTabs"), 0);
    EXPECT_EQ(StoredInt(Editor, "TabToSpace"), 0);
    EXPECT_EQ(StoredInt(Editor, "ActiveLineColor"), 14938338);
    EXPECT_EQ(StoredInt(Editor, "RightEdge"), 0);
    // Each of the twelve token kinds must have all four values stored. Bold and italic read back
    // as integers, so true must equal 1.
    for (const SyntaxDefault& d : SyntaxDefaults) {
        const AnsiString section = AnsiString(Syntax) + d.Name;
        EXPECT_EQ(StoredInt(section, "foreground"), d.Foreground) << d.Name;
        EXPECT_EQ(StoredInt(section, "background"), Colors::clNone) << d.Name;
        EXPECT_EQ(StoredInt(section, "bold"), d.Bold) << d.Name;
        EXPECT_EQ(StoredInt(section, "italic"), d.Italic) << d.Name;
    }
}

TEST_F(SynEditInitializeTest, TokenKindsTakeTheirColoursAndStyles)
{
    SqlLexer* lexer = SynEditInitialize(&editor);

    const struct {
        int Style;
        QColor Color;
        bool Bold;
        bool Italic;
    } cases[] = {
        {QsciLexerSQL::Comment, QColor(128, 128, 128), false, true},
        {QsciLexerSQL::CommentLine, QColor(128, 128, 128), false, true},
        {SqlLexer::DataType, QColor(0, 128, 0), false, false},
        {SqlLexer::Function, QColor(128, 128, 0), false, false},
        {QsciLexerSQL::Keyword, QColor(0, 0, 255), false, false},
        {QsciLexerSQL::Number, QColor(128, 0, 0), false, false},
        {QsciLexerSQL::SingleQuotedString, QColor(255, 0, 0), false, false},
        {QsciLexerSQL::Operator, QColor(0, 0, 255), false, false},
        {SqlLexer::Package, QColor(128, 0, 128), true, false},
        {SqlLexer::ProceduralWord, QColor(128, 0, 0), true, false},
        // No colour: the editor's own text colour.
        {QsciLexerSQL::Identifier, QPalette().color(QPalette::Text), false, false},
    };
    // A default colour that reads on the paper and on the caret's line is kept; a faint one
    // (grey comments, olive functions, red strings on white) is made darker in its own hue, as
    // little as it takes to read on both.
    const QColor caretLine =
        Colors::ToQColor(TColor(editor.SendScintilla(QsciScintillaBase::SCI_GETCARETLINEBACK)));
    // A default colour that already reaches ReadableText against both the paper and the caret line
    // must be shown unchanged. Any other must keep its hue within 15 degrees and reach the
    // threshold on both backgrounds. It must also stay below threshold + 0.5 on the caret line, so
    // it is darkened only as far as needed.
    for (const auto& c : cases) {
        const QColor shown = lexer->color(c.Style);
        const double onPaper = ColorContrast::Ratio(shown, lexer->paper(c.Style));
        const double onCaretLine = ColorContrast::Ratio(shown, caretLine);
        if (std::min(ColorContrast::Ratio(c.Color, lexer->paper(c.Style)),
                     ColorContrast::Ratio(c.Color, caretLine)) >= ColorContrast::ReadableText)
            EXPECT_EQ(shown, c.Color) << c.Style;
        else {
            EXPECT_NEAR(shown.hslHue(), c.Color.hslHue(), 15) << c.Style;
            EXPECT_GE(onPaper, ColorContrast::ReadableText) << c.Style;
            EXPECT_GE(onCaretLine, ColorContrast::ReadableText) << c.Style;
            EXPECT_LT(onCaretLine, ColorContrast::ReadableText + 0.5) << c.Style;
        }
        EXPECT_EQ(lexer->font(c.Style).bold(), c.Bold) << c.Style;
        EXPECT_EQ(lexer->font(c.Style).italic(), c.Italic) << c.Style;
    }
    // TableName has no entry in the cases, so only its plain font is checked.
    EXPECT_FALSE(lexer->font(SqlLexer::TableName).bold());
    EXPECT_FALSE(lexer->font(SqlLexer::TableName).italic());

    // The "$" of a system name reads as the name around it, not in the pale blank colour.
    editor.setText("select * from rdb$relations");
    // Styles the whole text at once, so the style at the "$" can be read without a paint.
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    // indexOf gives a character index. The text is all ASCII, so this equals the byte position
    // that SCI_GETSTYLEAT expects.
    const long dollar = editor.text().indexOf('$');
    const int dollarStyle = int(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, dollar));
    // Colours are compared rather than style numbers: the "$" may carry a style of its own as long
    // as it shows in the identifier's colour.
    EXPECT_EQ(lexer->color(dollarStyle), lexer->color(QsciLexerSQL::Identifier));
}

TEST_F(SynEditInitializeTest, StoredValuesAreAppliedAndBoldCanBeTakenBack)
{
    Store(Editor, "FontSize", 14);
    Store(Editor, "TabSpace", 8);
    Store(Editor, "RightEdge", 80);
    Store(Editor, "BackgroundColor", Colors::FromRgb(255, 255, 224));
    // clNone as the active line colour turns the caret-line highlight off, as checked further
    // down.
    Store(Editor, "ActiveLineColor", Colors::clNone);
    TConfig::Instance()->OpenSection(Editor)->WriteBool("TabToSpace", true);
    TConfig::Instance()->OpenSection(Editor)->WriteBool("SmartTabs", true);
    // Key's bold and background are written into its own section, so they apply to keywords only.
    // Number keeps the editor-wide BackgroundColor as its paper.
    TConfig::Instance()->OpenSection(AnsiString(Syntax) + "Key")->WriteBool("bold", true);
    Store(AnsiString(Syntax) + "Key", "background", Colors::FromRgb(0, 255, 0));

    SqlLexer* lexer = SynEditInitialize(&editor);
    EXPECT_EQ(lexer->font(QsciLexerSQL::Default).pointSize(), 14);
    EXPECT_EQ(editor.tabWidth(), 8);
    EXPECT_EQ(editor.edgeMode(), QsciScintilla::EdgeLine);
    EXPECT_EQ(editor.edgeColumn(), 80);
    EXPECT_FALSE(editor.indentationsUseTabs());
    EXPECT_TRUE(editor.tabIndents());
    EXPECT_FALSE(editor.SendScintilla(QsciScintillaBase::SCI_GETCARETLINEVISIBLE));
    EXPECT_EQ(lexer->paper(QsciLexerSQL::Number), QColor(255, 255, 224));
    EXPECT_EQ(lexer->paper(QsciLexerSQL::Keyword), QColor(0, 255, 0));
    EXPECT_TRUE(lexer->font(QsciLexerSQL::Keyword).bold());

    // Writing false after true, then initialising a second editor, shows the value is read again
    // at each call and that a stored false is honoured, not skipped.
    TConfig::Instance()->OpenSection(AnsiString(Syntax) + "Key")->WriteBool("bold", false);
    QsciScintilla later;
    EXPECT_FALSE(SynEditInitialize(&later)->font(QsciLexerSQL::Keyword).bold());
}

// A colour of the user's own stays as chosen on a light paper, faint or not.
TEST_F(SynEditInitializeTest, AColourTheUserChoseStaysOnALightPaper)
{
    Store(AnsiString(Syntax) + "Comment", "foreground", Colors::FromRgb(0xB0, 0xB0, 0xB0));
    Store(AnsiString(Syntax) + "String", "foreground", Colors::FromRgb(0xFF, 0x80, 0x00));
    SqlLexer* lexer = SynEditInitialize(&editor);
    // The rule under test holds only on a light paper, so a dark one stops the case here instead
    // of failing it on the colours.
    ASSERT_FALSE(ColorContrast::IsDark(lexer->paper(QsciLexerSQL::Comment)));
    EXPECT_EQ(lexer->color(QsciLexerSQL::Comment), QColor(0xB0, 0xB0, 0xB0));
    EXPECT_EQ(lexer->color(QsciLexerSQL::SingleQuotedString), QColor(0xFF, 0x80, 0x00));
}

TEST_F(SynEditInitializeTest, TheCurrentServerChoosesTheDialect)
{
    const struct {
        ServerType Server;
        TSQLDialect Dialect;
    } cases[] = {
        {stype::Oracle, TSQLDialect::sqlOracle},       {stype::MSSQL, TSQLDialect::sqlMSSQL2K},
        {stype::MySQL, TSQLDialect::sqlMySQL},         {stype::Sybase, TSQLDialect::sqlSybase},
        {stype::Firebird, TSQLDialect::sqlInterbase6},
    };
    // Each pass registers a new connection before building a fresh editor, and the expected
    // dialect follows that connection's server.
    for (const auto& c : cases) {
        Connect(c.Server);
        QsciScintilla fresh;
        // The fresh editor starts with a MySQL lexer parented to it. SynEditInitialize must
        // replace it with the server's lexer and free the old one, leaving exactly one SqlLexer
        // child.
        new SqlLexerMySQL(&fresh);
        fresh.setLexer(fresh.findChild<SqlLexer*>());
        SqlLexer* lexer = SynEditInitialize(&fresh);
        EXPECT_EQ(lexer->Dialect(), c.Dialect) << int(c.Server);
        EXPECT_EQ(fresh.lexer(), lexer);
        EXPECT_EQ(fresh.findChildren<SqlLexer*>().size(), 1) << "the replaced one is freed";
    }
}

TEST_F(SynEditInitializeTest, ServersWithoutADialectKeepTheEditorsOwn)
{
    // stype::None comes first, so it runs before any connection is registered. It is the only
    // entry that skips Connect.
    for (ServerType server :
         {stype::None, stype::Other, stype::PostgreSQL, stype::DB2, stype::Informix}) {
        if (server != stype::None)
            Connect(server);
        QsciScintilla withMySQL;
        auto* own = new SqlLexerMySQL(&withMySQL);
        withMySQL.setLexer(own);
        // For these servers an editor's own lexer is returned as it is, while an editor without
        // one still gets the standard dialect.
        EXPECT_EQ(SynEditInitialize(&withMySQL), own) << int(server);

        QsciScintilla bare;
        EXPECT_EQ(SynEditInitialize(&bare)->Dialect(), TSQLDialect::sqlStandard) << int(server);
    }
}

TEST_F(SynEditInitializeTest, EachDialectColoursItsOwnWords)
{
    const struct {
        TSQLDialect Dialect;
        const char* Word;
        // Set is the keyword-set index passed to keywords(). The case with Known false checks that
        // an Oracle-only type is absent from the standard lexer's types.
        int Set;
        bool Known;
    } cases[] = {
        {TSQLDialect::sqlOracle, "varchar2", 5, true},
        {TSQLDialect::sqlOracle, "dbms_output", 7, true},
        {TSQLDialect::sqlOracle, "elsif", 8, true},
        {TSQLDialect::sqlStandard, "varchar2", 5, false},
        {TSQLDialect::sqlMySQL, "auto_increment", 1, true},
        {TSQLDialect::sqlMySQL, "tinyint", 5, true},
        {TSQLDialect::sqlMSSQL2K, "uniqueidentifier", 5, true},
        {TSQLDialect::sqlMSSQL2K, "getdate", 6, true},
        {TSQLDialect::sqlSybase, "univarchar", 5, true},
        {TSQLDialect::sqlInterbase6, "gen_id", 6, true},
        {TSQLDialect::sqlInterbase6, "suspend", 1, true},
        {TSQLDialect::sqlStandard, "select", 1, true},
    };
    for (const auto& c : cases) {
        // Built with no parent, so the unique_ptr is its only owner and deletes it at the end of
        // each pass.
        std::unique_ptr<SqlLexer> lexer(NewSqlLexer(c.Dialect, nullptr));
        EXPECT_EQ(lexer->Dialect(), c.Dialect);
        // keywords() returns one space-separated list, and splitting it means only a whole word
        // matches, never part of a longer keyword.
        const QStringList words = QString(lexer->keywords(c.Set)).split(' ');
        EXPECT_EQ(words.contains(c.Word), c.Known) << c.Word;
    }
}
