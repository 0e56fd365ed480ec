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
    // Folder of the executable, ending with "/" once set: the read-only files that come with
    // the program, "Templates/", "tips.txt", "prototype.html" and the help.
    AnsiString ProgramFolder;
    // The user's own files, "files/" (the editor tabs), "history.txt" and the demo database:
    // an installed program's folder is read-only and shared by every user of the machine.
    AnsiString UserFolder = DefaultUserFolder();

    // The folder part of an executable's path, with one "/" at its end.
    static AnsiString FolderOf(const AnsiString& executablePath);
    // $XDG_DATA_HOME/Quendralith/ (~/.local/share/Quendralith/ when the variable is not set).
    static AnsiString DefaultUserFolder();

  private:
    TPreferences() = default;
};
