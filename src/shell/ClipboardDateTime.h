#pragma once

#include <QString>

// The day number the date-time command starts from: the clipboard's text, cut to its first
// 19 characters, read as a number with the locale's decimal separator; now when the text is
// empty or no number.
double ClipboardDateTime(const QString& clipboardText, double now);
