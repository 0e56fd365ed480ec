#pragma once

#include <functional>
#include <vector>

#include "core/AnsiString.h"

// What went wrong with the settings while the program ran and the user should know: a damaged
// file set aside, a value of the wrong kind replaced by its default, a file that cannot be
// written. Each is written to the error output at once; the main window shows those of the
// start in one box, and later ones as they come.
namespace SettingsNotices
{
void Add(const AnsiString& text);
// The notices so far, oldest first; the list is empty afterwards.
std::vector<AnsiString> Take();
// Called after every Add while set: the window that shows notices as they come.
void SetListener(std::function<void()> listener);
// The settings file could not be saved (failure names the file and why): told once, not at
// every change that follows, until a save succeeds again.
void SaveFailed(const AnsiString& failure);
void SaveSucceeded();
} // namespace SettingsNotices
