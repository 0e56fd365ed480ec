#pragma once

#include <vector>

#include "core/AnsiString.h"

// What went wrong with the settings while the program ran and the user should know: a damaged
// file set aside, a value of the wrong kind replaced by its default. Each is written to the
// error output at once; the main window shows those of the start in one box.
namespace SettingsNotices
{
void Add(const AnsiString& text);
// The notices so far, oldest first; the list is empty afterwards.
std::vector<AnsiString> Take();
} // namespace SettingsNotices
