#pragma once

#include "core/AnsiString.h"

// What the windows share for one run and never store: the program folder and the last find
// and replace texts of the editors.
class TPreferences
{
  public:
    static TPreferences* Instance();

    bool RegularExpression = false;
    AnsiString ReplaceText;
    AnsiString SearchText;
    AnsiString SearchHistory;
    AnsiString ReplaceHistory;
    // Folder of the executable, ending with "/" once set: the base of "files/",
    // "history.txt", "Templates/", "tips.txt", "prototype.html" and the help.
    AnsiString ProgramFolder;

    // The folder part of an executable's path, with one "/" at its end.
    static AnsiString FolderOf(const AnsiString& executablePath);

  private:
    TPreferences() = default;
};
