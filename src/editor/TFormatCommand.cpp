/*
 * Produces the Format command's replacement text: source-code literals through SQLToSourceCode for
 * a non-SQL mode, or else the SQL formatter's layout, set up from the formatter settings read anew
 * on each call.
 */
#include "editor/TFormatCommand.h"

#include "core/settings/TConfig.h"
#include "editor/SQLToSourceCode.h"
#include "editor/TSQLFormater.h"

namespace
{

// Opened for every read: a read that writes a missing value may leave another key open.
TConfig* Settings()
{
    return TConfig::Instance()->OpenSection("Environment\\Editor\\Formater");
}

} // namespace

AnsiString TFormatCommand::Apply(const AnsiString& text, FormatOutputMode mode, TSQLSyntax syntax,
                                 const AnsiString& lineEnd)
{
    // The literal conversion works on a copy, and the formatter settings are read only for SQL
    // output.
    if (mode != FormatOutputMode::SQL) {
        AnsiString code = text;
        SQLToSourceCode(code, mode, lineEnd);
        return code;
    }
    // A missing setting reads as its default: both bracket options on, both comma options off,
    // keywords upper case, a 4-space indent without tabs.
    const bool condBrackets = Settings()->ReadBool("CondBrackets", true);
    const bool subBrackets = Settings()->ReadBool("SubBrackets", true);
    const bool beforeComma = Settings()->ReadBool("BeforeComma", false);
    const bool afterComma = Settings()->ReadBool("AfterComma", false);
    const bool upperKeywords = Settings()->ReadBool("UpperKeywords", true);
    const bool useTab = Settings()->ReadBool("UseTab", false);
    const int indentSpaces = Settings()->ReadInteger("IndentSpaces", 4);
    TSQLFormater formater;
    // Arguments go in the order SetLayoutOptions takes them, which is not the order they were read
    // in.
    formater.SetLayoutOptions(afterComma, beforeComma, subBrackets, condBrackets);
    formater.SetUpperKeywords(upperKeywords);
    formater.SetIndent(indentSpaces, useTab);
    formater.SetSyntax(syntax);
    formater.SetLineEnd(lineEnd);
    return formater.Format(text);
}
