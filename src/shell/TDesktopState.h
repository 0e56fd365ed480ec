#pragma once

#include <functional>

#include "core/AnsiString.h"
#include "core/settings/TDesktopOwner.h"
#include "shell/TChildFactories.h"

class QMdiArea;
class TSavedConnections;
class T_ChildWin;
struct TWindow;

// The desktop: the child windows open at close, written to the workspace with their bounds,
// connections and schemas, and reopened at the next start on the same connections and schemas,
// in the same order. The first program running on a settings folder keeps its desktop (a
// program started beside it leaves the desktop alone), and a run that did not reopen the
// saved desktop replaces it only with windows of its own.
class TDesktopState
{
  public:
    // Opens a child window of a kind on the current connection; nullptr when none is made.
    using ChildFactory = std::function<T_ChildWin*(ChildKind kind)>;
    // Asks for the password of a saved login that keeps none; false when the user cancels.
    using PasswordPrompt = std::function<bool(AnsiString& password)>;

    // Takes the desktop for this program unless another running program keeps it.
    TDesktopState(QMdiArea* area, ChildFactory createChild, PasswordPrompt askPassword);

    // The "SaveDesktop" preference: the desktop is written at close and reopened at start.
    static bool Kept();

    // Writes the open windows. Nothing is written by a program started beside the one that
    // keeps the desktop, nor, while no window is open, by a run that reopened none of the
    // saved desktop (a cancelled start-up connect, a close before the first showing), nor by
    // one whose reopening a quit stopped.
    void Save() const;
    // Each window on the connection and schema it had, the start-up connection current again
    // after; a window that cannot be reopened is reported and the others still come. A quit
    // asked meanwhile stops it.
    void Restore();

  private:
    // False when the window was not opened (an unknown kind, a connection that cannot open).
    bool RestoreWindow(const TWindow& saved, TSavedConnections& connections) const;
    bool AnyWindowOpen() const;

    QMdiArea* area_;
    ChildFactory createChild_;
    PasswordPrompt askPassword_;
    TDesktopOwner owner_;
    // The saved desktop was reopened, or there was none: the windows open at close replace it.
    bool reopened_ = false;
    // A quit stopped the reopening before every saved window came.
    bool interrupted_ = false;
};
