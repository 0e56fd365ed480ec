#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "childwin/T_ChildWin.h"
#include "core/AnsiString.h"

class QWidget;
class TStatusBar;

// The kinds of child window the main window opens, each behind its own command.
enum class ChildKind {
    SQL,
    Tables,
    Indexes,
    Constraints,
    Objects,
    JavaObjects,
    Users,
    Sessions,
    Tablespaces,
    Synonyms,
    DBLinks,
    Jobs,
    Domains,
    Directories,
    ERDiagrams,
    Export
};

// Where each kind of child window says how it is built. A window's own code registers its
// factory once at start-up (an explicit call, as static libraries drop unreferenced
// self-registering objects); until then the main window's command for that kind opens nothing.
class TChildFactories
{
  public:
    // Builds a window bound to the current connection, given the main status bar.
    using Factory = std::function<T_ChildWin*(QWidget* owner, TStatusBar* const* statusBar)>;

    // An empty factory removes the kind's registration.
    static void Register(ChildKind kind, Factory factory);
    // The usual factory: the window class's two-step construction, given what follows the
    // status bar in its constructor.
    template <class Window, class... Args> static void RegisterWindow(ChildKind kind, Args... args)
    {
        Register(kind, [args...](QWidget* owner, TStatusBar* const* statusBar) -> T_ChildWin* {
            return T_ChildWin::Create<Window>(owner, statusBar, args...);
        });
    }
    static bool IsRegistered(ChildKind kind);
    // The new window, or nullptr when no factory is registered for the kind.
    static T_ChildWin* Create(ChildKind kind, QWidget* owner, TStatusBar* const* statusBar);

    // The form name of the kind's window ("_ChildSQL"), as saved desktops name it.
    static AnsiString FormName(ChildKind kind);
    static std::optional<ChildKind> KindOfForm(const AnsiString& formName);
    static const std::vector<ChildKind>& AllKinds();
};
