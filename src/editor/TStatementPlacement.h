#pragma once

#include <QStringList>

// Where a statement brought into the editor from elsewhere (the history) goes when nothing is
// selected: as a block of its own, a blank line from the text above and below it, so that it
// runs into no other statement and Execute with the caret on it runs it alone.
class TStatementPlacement
{
  public:
    // Replace the text from (FromLine, FromIndex) to (FromLine, ToIndex) by Text, then put the
    // caret at the start of CaretLine, the statement's first line. Lines and indexes from 0.
    struct TEdit {
        int FromLine = 0;
        int FromIndex = 0;
        int ToIndex = 0;
        QString Text;
        int CaretLine = 0;
        bool operator==(const TEdit&) const = default;
    };

    // lines: the editor's lines without their line ends; blockEnd: the last line (from 0) of
    // the block around the caret (the caret line itself when that is blank).
    static TEdit Place(const QStringList& lines, int caretLine, int blockEnd,
                       const QString& statement);
};
