#pragma once

#include <optional>
#include <string_view>

#include "core/AnsiString.h"
#include "core/text/TSQLSyntax.h"

// A text written into a statement as a string literal that a session reading text as the
// syntax says reads back as exactly that text, whatever it holds: a text a user typed never
// ends its literal early, so none of it becomes SQL.
//
// PostgreSQL gets a form that reads alike under either standard_conforming_strings: '...' for a
// text without a backslash, else E'...' with backslashes doubled, so that a statement shown in
// a preview means the same when the session's setting changed before it runs. MySQL has no such
// form: a backslash is doubled only while the session escapes with it (NO_BACKSLASH_ESCAPES
// off). Every other server reads a backslash as itself; quotes are doubled everywhere.
class TStringLiteral
{
  public:
    static AnsiString Of(std::string_view text, TSQLSyntax syntax);
    // The expression with each literal written as Of writes it for a session reading as
    // written, where read is how the expression's text was written: for an expression a
    // catalog hands out in a reading of its own (MariaDB's column defaults always escape with
    // a backslash) that goes into a statement of the session. Literals of forms that read
    // alike everywhere (PostgreSQL's E'...' and dollar bodies) stay as they are, and so does
    // one whose escapes are not plain characters.
    static AnsiString Restated(std::string_view expression, TSQLSyntax read, TSQLSyntax written);

  private:
    // The text of a '...' or (MySQL) "..." literal as a session reading as syntax reads it;
    // none for a literal of another form or with an escape of a character code.
    static std::optional<AnsiString> Value(std::string_view literal, TSQLSyntax syntax);
    // The character a backslash before c stands for; none where the escape is a code.
    static std::optional<AnsiString> Escaped(char c, TSQLSyntax syntax);
};
