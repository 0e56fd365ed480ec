#pragma once

#include "core/AnsiString.h"

// The text rewrites of the editor commands: case, comments, pasted escapes, bracket
// partners. Only the ASCII letters change case; every other byte (UTF-8 included) is kept.
class TEditorText
{
  public:
    static AnsiString UpperCase(AnsiString text);
    static AnsiString LowerCase(AnsiString text);
    // Codes up to 96 (upper-case letters) become lower case, the others upper case.
    static AnsiString InvertCase(AnsiString text);
    // First character and every character after a run of delimiters upper case, every
    // other letter after a non-delimiter lower case.
    static AnsiString Capitalize(AnsiString text);

    // One line's "--" toggle: removed when the line starts with it, else put in front of a
    // non-empty line.
    static AnsiString ToggleLineComment(const AnsiString& line);
    // The toggle on every line of a selection; each line keeps its own line break (CR LF, LF
    // or a lone CR), so the final one is kept and none is added.
    static AnsiString ToggleLineComments(const AnsiString& selection);
    static AnsiString BlockComment(const AnsiString& selection) { return "/*" + selection + "*/"; }

    // Escapes in pasted text: backslash-n and backslash-r become a blank and a line feed,
    // backslash-t a blank and a tab (the length stays).
    static AnsiString RewritePastedText(AnsiString text);

    // The partner of "(", ")", "{" or "}"; '\0' for any other character.
    static char MatchingBracket(char bracket);
    static bool IsBracket(char c) { return MatchingBracket(c) != '\0'; }
};
