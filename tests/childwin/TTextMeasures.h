#pragma once

// Counts the pieces of text the editor has Qt measure: QScintilla measures each piece of a line
// it lays out with a text layout of its own, one line each. The count is of every line of text
// laid out by a caller outside Qt's own library since the program started.
class TTextMeasures
{
  public:
    static long Count();
};
