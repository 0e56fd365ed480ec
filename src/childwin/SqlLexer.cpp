#include "childwin/SqlLexer.h"

#include "childwin/TSqlExtraStylesPainter.h"

SqlLexer::SqlLexer(TSQLDialect dialect, const WordLists& words, QObject* parent)
    : QsciLexerSQL(parent), dialect_(dialect), words_(words)
{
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
    switch (style) {
    case Variable:
        return "Variable";
    case Space:
        return "Space";
    default:
        return QsciLexerSQL::description(style);
    }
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
