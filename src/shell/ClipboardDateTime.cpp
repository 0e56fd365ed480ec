#include "shell/ClipboardDateTime.h"

#include "core/text/DateTimeNumbers.h"

double ClipboardDateTime(const QString& clipboardText, double now)
{
    // The text went through a buffer of 20 characters with its terminator.
    constexpr int MaxCharacters = 19;
    return DateTimeNumbers::ParseLocaleNumber(clipboardText.left(MaxCharacters)).value_or(now);
}
