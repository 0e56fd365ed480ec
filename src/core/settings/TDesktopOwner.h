#pragma once

#include "core/AnsiString.h"
#include "core/settings/TFileLock.h"

// The saved desktop of a settings folder is kept by one running program: the first one
// started on it, which holds a lock file beside the settings ("desktop.lock"). Only that
// program writes the desktop when it closes; a program started beside it keeps the tabs of its
// editor windows in the open-file list under window names of its own, so that the desktop's
// windows never take them. A program that dies gives the desktop back.
class TDesktopOwner
{
  public:
    // Takes the desktop of the settings folder in use, unless another running program keeps it.
    TDesktopOwner();
    ~TDesktopOwner();
    TDesktopOwner(const TDesktopOwner&) = delete;
    TDesktopOwner& operator=(const TDesktopOwner&) = delete;

    bool Keeps() const { return keeps_; }
    // The window name under which a window of this program keeps its tabs: its own, or, while
    // this program runs beside the one that keeps the desktop, that name followed by
    // " of process " and this program's process number.
    static AnsiString TabsOwner(const AnsiString& windowName);

  private:
    TFileLock lock_;
    bool keeps_;
};
