#pragma once

#include <string_view>
#include <vector>

#include "core/AnsiString.h"
#include "core/access/TStatement.h"

class TManagedConnection;

// A text the user runs (the selection, or the block around the caret), read once by the
// session's reading of literals and comments, in one pass: the text as sent, without the blanks
// and comments before its first code; the text as one statement; and, where a ";" ends a line
// outside literals and comments, the statements it holds as a script (the trimmed pieces up to
// each such ";", and the trimmed rest when it is longer than five characters and holds more
// than comments). Every step of a run asks it; none reads the text again.
class TStatementScript
{
  public:
    // As the connection's session reads it, by the words of its server.
    TStatementScript(std::string_view text, const TManagedConnection& connection);
    TStatementScript(std::string_view text, TSQLSyntax syntax, ServerType server);

    // The text as sent; empty when it holds nothing but blanks and comments.
    const AnsiString& Text() const { return whole_.Text(); }
    bool Empty() const { return Text().empty(); }
    // The line breaks of the blanks and comments left out before the first code.
    int StrippedLines() const { return strippedLines_; }
    // The whole text as one statement.
    const TStatement& Whole() const { return whole_; }
    // A ";" ends one of its lines (outside literals and comments).
    bool HasSeparator() const { return separated_; }
    // Sent statement by statement when the user runs scripts: it has a separator, and is no
    // program unit's source (whose semicolons are its own).
    bool IsScript() const;
    // Its statements as a script, each read on its own (its text, first line, markers, kind).
    const std::vector<TStatement>& Statements() const { return statements_; }
    // The names of the parameters of what runs, each once in order of first use: the whole
    // statement's, or of a script its statements' (a program unit's colons are its own).
    std::vector<AnsiString> ParameterNames(bool asScript) const;

  private:
    TStatement whole_;
    std::vector<TStatement> statements_;
    int strippedLines_ = 0;
    bool separated_ = false;
};
