#include "shell/ClipboardDateTime.h"

#include <QLocale>

double ClipboardDateTime(const QString& clipboardText, double now)
{
    // The text went through a buffer of 20 characters with its terminator.
    constexpr int MaxCharacters = 19;
    bool isNumber = false;
    const double value = QLocale().toDouble(clipboardText.left(MaxCharacters), &isNumber);
    return isNumber ? value : now;
}
