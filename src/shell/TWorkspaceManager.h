#pragma once

#include <vector>

#include "core/AnsiString.h"
#include "core/access/Attributes.h"

// One saved child window: its name, its bounds in its normal state, its state and where it
// worked. No password is kept: the connection is opened again from the saved login that matches
// it.
struct TWindow {
    AnsiString Name;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    // ConnectionType None for an entry that names no connection (one written before windows
    // kept theirs): it opens on the start-up connection.
    Attributes Connection;
    // The connection's port; -1 in an entry written before windows kept it: any port.
    int Port = -1;
    // The schema or database the window's connection browsed; empty where it was where its
    // login put it (or in an entry written before windows kept it).
    AnsiString Schema = {};
    // 0 normal, 1 minimised, 2 maximised, as "ChildWindowState"; 0 in an entry written before
    // windows kept it, whose bounds are the ones it showed.
    int State = 0;
};

// The saved desktop: section "Workspace" with one numbered subkey per window.
class TWorkspaceManager
{
  public:
    static constexpr const char* Section = "Workspace";

    // The saved windows in the order they were written: "1", "2", ..., "10" by number.
    std::vector<TWindow> Load();
    // Deletes the whole section and starts numbering again from 1.
    void Clear();
    // Writes the next numbered subkey.
    void SaveWindow(const TWindow& window);

    // The kind's form name of a window name: "_ChildSQL_1" gives "_ChildSQL".
    static AnsiString FormNameOf(const AnsiString& windowName);

  private:
    int last_ = 0;
};
