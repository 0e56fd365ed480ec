#pragma once

#include "core/AnsiString.h"
#include "core/text/TSQLSyntax.h"
#include "editor/FormatOutputMode.h"

// What the SQL editor's Format command puts in place of a text: the text laid out by the
// formatter with the settings of "Environment\Editor\Formater", read as the editor's session
// reads text (syntax), or its source-code literals.
// The lines it makes end in lineEnd, the line end of the editor's file, so a file keeps one kind
// of line end.
class TFormatCommand
{
  public:
    static AnsiString Apply(const AnsiString& text, FormatOutputMode mode, TSQLSyntax syntax,
                            const AnsiString& lineEnd);
};
