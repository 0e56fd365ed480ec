#pragma once

#include <functional>

#include "core/AnsiString.h"
#include "shell/TChildFactories.h"

class QMdiArea;
class TSavedConnections;
class T_ChildWin;
struct TWindow;

// The desktop: the child windows open at close, written to the workspace with their bounds and
// connections, and reopened at the next start on the same connections, in the same order.
class TDesktopState
{
  public:
    // Opens a child window of a kind on the current connection; nullptr when none is made.
    using ChildFactory = std::function<T_ChildWin*(ChildKind kind)>;
    // Asks for the password of a saved login that keeps none; false when the user cancels.
    using PasswordPrompt = std::function<bool(AnsiString& password)>;

    TDesktopState(QMdiArea* area, ChildFactory createChild, PasswordPrompt askPassword);

    // The "SaveDesktop" preference: the desktop is written at close and reopened at start.
    static bool Kept();

    void Save() const;
    // Each window on the connection it had, the start-up connection current again after;
    // a window that cannot be reopened is reported and the others still come.
    void Restore() const;

  private:
    void RestoreWindow(const TWindow& saved, TSavedConnections& connections) const;

    QMdiArea* area_;
    ChildFactory createChild_;
    PasswordPrompt askPassword_;
};
