#pragma once

#include <QStringList>

#include "core/AnsiString.h"

// The earlier texts of a search or replace box, kept as one text with each entry followed by
// CR LF, at most ten entries, the most recent first.
class TSearchHistory
{
  public:
    static constexpr int MaxEntries = 10;

    static QStringList Entries(const AnsiString& history);
    // The first MaxEntries entries, each followed by CR LF.
    static AnsiString Text(const QStringList& entries);
    // Moves text to the top (inserted when new); an empty text changes nothing.
    static void PutOnTop(QStringList& entries, const QString& text);
};
