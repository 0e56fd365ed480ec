#include "childwin/SynEditInitialize.h"

#include <initializer_list>

#include <QFontDatabase>
#include <QFontInfo>
#include <Qsci/qsciscintilla.h>

#include "childwin/SqlLexerInterbase6.h"
#include "childwin/SqlLexerMSSQL2K.h"
#include "childwin/SqlLexerMySQL.h"
#include "childwin/SqlLexerOracle.h"
#include "childwin/SqlLexerStandard.h"
#include "childwin/SqlLexerSybase.h"
#include "core/access/TDatabaseManager.h"
#include "core/settings/TConfig.h"
#include "core/text/ColorContrast.h"
#include "core/text/ColorValues.h"

namespace
{
constexpr const char* EditorSection = "Environment\\Editor";
constexpr const char* SyntaxSection = "Environment\\Editor\\Syntax colors\\";

// One syntax colour subkey with its defaults and the lexer styles it paints.
struct SyntaxAttribute {
    const char* Name;
    TColor Foreground;
    bool Bold;
    bool Italic;
    std::initializer_list<int> Styles;
};

const SyntaxAttribute SyntaxAttributes[] = {
    {"Comment",
     0x808080,
     false,
     true,
     {QsciLexerSQL::Comment, QsciLexerSQL::CommentLine, QsciLexerSQL::CommentDoc,
      QsciLexerSQL::CommentLineHash, QsciLexerSQL::CommentDocKeyword,
      QsciLexerSQL::CommentDocKeywordError, QsciLexerSQL::PlusComment}},
    {"DataType", 0x008000, false, false, {SqlLexer::DataType}},
    {"Function", 0x008080, false, false, {SqlLexer::Function}},
    {"Identifier",
     Colors::clNone,
     false,
     false,
     {QsciLexerSQL::Identifier, QsciLexerSQL::QuotedIdentifier}},
    {"Key", 0xFF0000, false, false, {QsciLexerSQL::Keyword}},
    {"Number", 0x000080, false, false, {QsciLexerSQL::Number}},
    {"Space", 0xC0C0C0, false, false, {SqlLexer::Space}},
    {"String",
     0x0000FF,
     false,
     false,
     {QsciLexerSQL::SingleQuotedString, QsciLexerSQL::DoubleQuotedString}},
    {"Symbol", 0xFF0000, false, false, {QsciLexerSQL::Operator, QsciLexerSQL::QuotedOperator}},
    {"Variable", 0x800080, false, false, {SqlLexer::Variable}},
    {"Package", 0x800080, true, false, {SqlLexer::Package}},
    {"PLSQL", 0x000080, true, false, {SqlLexer::ProceduralWord}},
};

TConfig* EditorSettings()
{
    return TConfig::Instance()->OpenSection(EditorSection);
}

TConfig* SyntaxSettings(const SyntaxAttribute& attribute)
{
    return TConfig::Instance()->OpenSection(AnsiString(SyntaxSection) + attribute.Name);
}

SqlLexer* AttachedSqlLexer(QsciScintilla* editor)
{
    return qobject_cast<SqlLexer*>(editor->lexer());
}

SqlLexer* ChooseHighlighter(QsciScintilla* editor)
{
    SqlLexer* attached = AttachedSqlLexer(editor);
    const std::optional<TSQLDialect> wanted =
        DialectForServer(TDatabaseManager::Instance()->GetServerType());
    if (attached && (!wanted || attached->Dialect() == *wanted))
        return attached;
    SqlLexer* chosen = NewSqlLexer(wanted.value_or(TSQLDialect::sqlStandard), editor);
    QsciLexer* previous = editor->lexer();
    editor->setLexer(chosen);
    if (previous && previous->parent() == editor)
        delete previous;
    return chosen;
}

// Fonts the settings name that the desktop lacks ("Courier New" on most Linux desktops)
// become the desktop's own fixed-width font.
QString InstalledFamily(const QString& family)
{
    if (QFontDatabase::hasFamily(family))
        return family;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

} // namespace

QString EditorFontFamily(const QString& storedName)
{
    QFont font(InstalledFamily(storedName));
    font.setFixedPitch(true);
    return QFontInfo(font).family();
}

namespace
{
QFont EditorFont()
{
    QFont font;
    font.setPointSize(EditorSettings()->ReadInteger("FontSize", 10));
    font.setFamily(InstalledFamily(
        QString::fromStdString(EditorSettings()->ReadString("FontName", "Courier New"))));
    font.setFixedPitch(true);
    return font;
}

// The colours of the settings are made for a light paper: on a dark one (a dark theme's
// window colour) a light line colour becomes a faint tint of it, so that the text stays
// readable on the caret's line.
QColor OnPaper(const QColor& line, const QColor& paper)
{
    if (!ColorContrast::IsDark(paper) || ColorContrast::IsDark(line))
        return line;
    constexpr double tint = 0.15;
    return QColor::fromRgbF(paper.redF() + (line.redF() - paper.redF()) * tint,
                            paper.greenF() + (line.greenF() - paper.greenF()) * tint,
                            paper.blueF() + (line.blueF() - paper.blueF()) * tint);
}

void ApplyEditorSettings(QsciScintilla* editor, SqlLexer* lexer)
{
    const QFont font = EditorFont();
    editor->setFont(font);
    lexer->setDefaultFont(font);
    lexer->setFont(font);

    const QColor background =
        Colors::ToQColor(EditorSettings()->ReadInteger("BackgroundColor", Colors::clWindow));
    editor->setPaper(background);
    lexer->setDefaultPaper(background);
    lexer->setPaper(background);

    editor->setTabWidth(EditorSettings()->ReadInteger("TabSpace", 4));
    // Scintilla's nearest to smart tabs: Tab in the indentation indents to the next level.
    editor->setTabIndents(EditorSettings()->ReadBool("SmartTabs", false));
    editor->setIndentationsUseTabs(!EditorSettings()->ReadBool("TabToSpace", false));

    const QColor activeLine = Colors::ToQColor(
        EditorSettings()->ReadInteger("ActiveLineColor", Colors::FromRgb(226, 240, 227)));
    editor->setCaretLineVisible(activeLine.isValid());
    if (activeLine.isValid())
        editor->setCaretLineBackgroundColor(OnPaper(activeLine, background));
    // The caret and the gutter in the theme's colours: black ones vanish on a dark theme.
    const QPalette theme;
    editor->setCaretForegroundColor(theme.color(QPalette::Text));
    editor->setMarginsBackgroundColor(theme.color(QPalette::Button));
    editor->setMarginsForegroundColor(theme.color(QPalette::ButtonText));

    const int rightEdge = EditorSettings()->ReadInteger("RightEdge", 0);
    editor->setEdgeColumn(rightEdge);
    editor->setEdgeMode(rightEdge > 0 ? QsciScintilla::EdgeLine : QsciScintilla::EdgeNone);
}

void SetPlainStyles(SqlLexer* lexer)
{
    const QFont plain = static_cast<QsciLexer*>(lexer)->defaultFont();
    lexer->setFont(plain, SqlLexer::TableName);
    for (const SyntaxAttribute& attribute : SyntaxAttributes)
        for (int style : attribute.Styles)
            lexer->setFont(plain, style);
}

// The syntax colours are made for a light paper: on a dark one (a dark theme) a colour that
// would not read there is made lighter, keeping its hue. The default colours are made to read
// on any paper (grey comments, red strings read faintly on white); a colour of the user's own
// stays as chosen on a light paper. The caret's line is a shade of the paper: the colours
// read there too.
QColor Inked(const QColor& ink, const QColor& paper, const QColor& caretLine, bool ownChoice)
{
    if (ownChoice && !ColorContrast::IsDark(paper))
        return ink;
    return ColorContrast::Readable(ColorContrast::Readable(ink, paper), caretLine);
}

void ApplySyntaxColor(SqlLexer* lexer, const SyntaxAttribute& attribute, const QColor& caretLine)
{
    const TColor stored =
        SyntaxSettings(attribute)->ReadInteger("foreground", attribute.Foreground);
    const QColor foreground = Colors::ToQColor(stored);
    const QColor background =
        Colors::ToQColor(SyntaxSettings(attribute)->ReadInteger("background", Colors::clNone));
    const bool bold = SyntaxSettings(attribute)->ReadBool("bold", attribute.Bold);
    const bool italic = SyntaxSettings(attribute)->ReadBool("italic", attribute.Italic);
    const QsciLexer* editorColors = lexer;
    const QColor paper = background.isValid() ? background : editorColors->defaultPaper();
    for (int style : attribute.Styles) {
        // No colour leaves the editor's own text or background colour.
        lexer->setColor(Inked(foreground.isValid() ? foreground : editorColors->defaultColor(),
                              paper, caretLine.isValid() ? caretLine : paper,
                              stored != attribute.Foreground),
                        style);
        lexer->setPaper(background.isValid() ? background : editorColors->defaultPaper(), style);
        QFont font = lexer->font(style);
        font.setBold(bold);
        font.setItalic(italic);
        lexer->setFont(font, style);
    }
}
} // namespace

std::optional<TSQLDialect> DialectForServer(ServerType serverType)
{
    switch (serverType) {
    case stype::Oracle:
        return TSQLDialect::sqlOracle;
    case stype::MSSQL:
        return TSQLDialect::sqlMSSQL2K;
    case stype::MySQL:
        return TSQLDialect::sqlMySQL;
    case stype::Sybase:
        return TSQLDialect::sqlSybase;
    case stype::Firebird:
        return TSQLDialect::sqlInterbase6;
    default:
        return std::nullopt;
    }
}

SqlLexer* NewSqlLexer(TSQLDialect dialect, QObject* parent)
{
    switch (dialect) {
    case TSQLDialect::sqlInterbase6:
        return new SqlLexerInterbase6(parent);
    case TSQLDialect::sqlMySQL:
        return new SqlLexerMySQL(parent);
    case TSQLDialect::sqlOracle:
        return new SqlLexerOracle(parent);
    case TSQLDialect::sqlSybase:
        return new SqlLexerSybase(parent);
    case TSQLDialect::sqlMSSQL2K:
        return new SqlLexerMSSQL2K(parent);
    case TSQLDialect::sqlStandard:
        break;
    }
    return new SqlLexerStandard(parent);
}

SqlLexer* SynEditInitialize(QsciScintilla* editor)
{
    SqlLexer* lexer = ChooseHighlighter(editor);
    lexer->ReadAs(TDatabaseManager::Instance()->GetCurrent()->Syntax());
    SynEditApplySettings(editor, lexer);
    return lexer;
}

void SynEditApplySettings(QsciScintilla* editor, SqlLexer* lexer)
{
    lexer->setDefaultColor(QPalette().color(QPalette::Text));
    ApplyEditorSettings(editor, lexer);
    SetPlainStyles(lexer);
    const QsciLexer* editorColors = lexer;
    lexer->setColor(editorColors->defaultColor(), QsciLexerSQL::Default);
    const QColor caretLine =
        editor->SendScintilla(QsciScintilla::SCI_GETCARETLINEVISIBLE)
            ? Colors::ToQColor(TColor(editor->SendScintilla(QsciScintilla::SCI_GETCARETLINEBACK)))
            : QColor();
    for (const SyntaxAttribute& attribute : SyntaxAttributes)
        ApplySyntaxColor(lexer, attribute, caretLine);
}
