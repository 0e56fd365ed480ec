/*
 * Converts a box's history between its stored CR LF text and a list of entries, and moves a used
 * text to the top.
 */
#include "childwin/TSearchHistory.h"

QStringList TSearchHistory::Entries(const AnsiString& history)
{
    QStringList entries = QString::fromStdString(history).split("\r\n");
    // The CR LF after the last entry leaves an empty piece; an empty history splits into one empty
    // piece, so it yields no entries.
    if (!entries.isEmpty() && entries.last().isEmpty())
        entries.removeLast();
    return entries;
}

AnsiString TSearchHistory::Text(const QStringList& entries)
{
    AnsiString text;
    for (const QString& entry : entries.mid(0, MaxEntries))
        text += entry.toStdString() + "\r\n";
    return text;
}

void TSearchHistory::PutOnTop(QStringList& entries, const QString& text)
{
    if (text.isEmpty())
        return;
    // Removing every copy first keeps each text in the list once.
    entries.removeAll(text);
    entries.prepend(text);
}
