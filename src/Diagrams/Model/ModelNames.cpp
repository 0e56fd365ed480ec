/*
 * Compares names ignoring case through QString, and tests two names for equality either exactly or
 * ignoring case.
 */
#include "Diagrams/Model/ModelNames.h"

#include <QString>

int CompareNames(const AnsiString& a, const AnsiString& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
}

bool SameNames(const AnsiString& a, const AnsiString& b, bool caseSensitive)
{
    return caseSensitive ? a == b : CompareNames(a, b) == 0;
}
