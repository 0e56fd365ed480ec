#include "childwin/SqlLexer.h"

#include "childwin/TSqlExtraStylesPainter.h"

namespace
{

// The lexer's style of a style number, a twin's (TSqlExtraStyles) for a twin.
int LexerStyleOf(int style)
{
    return style >= 0 && style <= 0xFF ? TSqlExtraStyles::LexerStyle(std::uint8_t(style)) : style;
}

// What is set for a style (a change of the kind the signal tells) is set for its twin too.
template <typename Value>
void ForwardToTwins(SqlLexer* lexer, void (QsciLexer::*changed)(Value, int))
{
    QObject::connect(lexer, changed, lexer, [lexer, changed](Value value, int style) {
        if (style >= 0 && style <= 0xFF && TSqlExtraStyles::HasTwin(std::uint8_t(style)))
            (lexer->*changed)(value, style + TSqlExtraStyles::TwinOffset);
    });
}

} // namespace

SqlLexer::SqlLexer(TSQLDialect dialect, const WordLists& words, QObject* parent)
    : QsciLexerSQL(parent), dialect_(dialect), words_(words)
{
    ForwardToTwins(this, &QsciLexer::colorChanged);
    ForwardToTwins(this, &QsciLexer::paperChanged);
    ForwardToTwins(this, &QsciLexer::fontChanged);
    ForwardToTwins(this, &QsciLexer::eolFillChanged);
}

const char* SqlLexer::keywords(int set) const
{
    // Sets as the lexer numbers them: 1 reserved words, 4 the command-line tool's commands,
    // 5 to 8 the user sets.
    switch (set) {
    case 1:
        return words_.Reserved;
    case 4:
        return words_.ToolCommands;
    case 5:
        return words_.DataTypes;
    case 6:
        return words_.Functions;
    case 7:
        return words_.Packages;
    case 8:
        return words_.ProceduralWords;
    default:
        return nullptr;
    }
}

QString SqlLexer::description(int style) const
{
    // A style with a description is one the editor sets up from the lexer.
    if (LexerStyleOf(style) != style)
        return QsciLexerSQL::description(LexerStyleOf(style));
    switch (style) {
    case Variable:
        return "Variable";
    case Space:
        return "Space";
    default:
        return QsciLexerSQL::description(style);
    }
}

QColor SqlLexer::color(int style) const
{
    return QsciLexerSQL::color(LexerStyleOf(style));
}

QColor SqlLexer::paper(int style) const
{
    return QsciLexerSQL::paper(LexerStyleOf(style));
}

QFont SqlLexer::font(int style) const
{
    return QsciLexerSQL::font(LexerStyleOf(style));
}

bool SqlLexer::eolFill(int style) const
{
    return QsciLexerSQL::eolFill(LexerStyleOf(style));
}

bool SqlLexer::ReadAs(TSQLSyntax syntax)
{
    if (backslashEscapes() == syntax.BackslashEscapes())
        return false;
    setBackslashEscapes(syntax.BackslashEscapes());
    return true;
}

void SqlLexer::setEditor(QsciScintilla* editor)
{
    QsciLexerSQL::setEditor(editor);
    TSqlExtraStylesPainter::Attach(editor);
}
