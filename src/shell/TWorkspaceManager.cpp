/*
 * Keeps the saved desktop in TConfig: one subsection per window under "Workspace", named by a
 * running counter. Load reads every subsection in list order and uses a default for any missing
 * value. Clear deletes the section and resets the counter, so the SaveWindow calls that follow
 * write "1", "2" and so on. FormNameOf strips a trailing numeric suffix from a window name.
 */
#include "shell/TWorkspaceManager.h"

#include <algorithm>

#include "core/settings/TConfig.h"

namespace
{
TConfig* EntrySection(const AnsiString& name)
{
    // Opened afresh for each value read or written; the path is "Workspace\" plus the subsection's
    // name.
    return TConfig::Instance()->OpenSection(AnsiString(TWorkspaceManager::Section) + "\\" + name);
}
} // namespace

std::vector<TWindow> TWorkspaceManager::Load()
{
    std::vector<TWindow> windows;
    // Each key name of the section names one window's subsection.
    const std::vector<AnsiString> names =
        TConfig::InListOrder(TConfig::Instance()->OpenSection(Section)->GetKeyNames());
    for (const AnsiString& name : names) {
        TWindow window;
        window.Name = EntrySection(name)->ReadString("Name", "");
        window.Left = EntrySection(name)->ReadInteger("Left", 0);
        window.Top = EntrySection(name)->ReadInteger("Top", 0);
        window.Width = EntrySection(name)->ReadInteger("Width", 0);
        window.Height = EntrySection(name)->ReadInteger("Height", 0);
        window.State = EntrySection(name)->ReadInteger("WindowState", 0);
        Attributes& connection = window.Connection;
        connection.ConnectionType =
            ConnectionType(EntrySection(name)->ReadInteger("ConnectionType", ctype::None));
        connection.ServerType =
            ServerType(EntrySection(name)->ReadInteger("ServerType", stype::None));
        connection.Server = EntrySection(name)->ReadString("Server", "");
        connection.User = EntrySection(name)->ReadString("User", "");
        connection.Database = EntrySection(name)->ReadString("Database", "");
        // The -1 default covers entries written without a port.
        window.Port = EntrySection(name)->ReadInteger("Port", -1);
        // An empty default means no schema was kept.
        window.Schema = EntrySection(name)->ReadString("Schema", "");
        windows.push_back(std::move(window));
    }
    return windows;
}

void TWorkspaceManager::Clear()
{
    // Reset so the next SaveWindow writes "1" again.
    last_ = 0;
    TConfig::Instance()->OpenSection(Section)->Delete(Section);
}

void TWorkspaceManager::SaveWindow(const TWindow& window)
{
    // Pre-increment: the first window after Clear is "1", then "2", and so on.
    const AnsiString name = std::to_string(++last_);
    EntrySection(name)->WriteString("Name", window.Name);
    EntrySection(name)->WriteInteger("Left", window.Left);
    EntrySection(name)->WriteInteger("Top", window.Top);
    EntrySection(name)->WriteInteger("Width", window.Width);
    EntrySection(name)->WriteInteger("Height", window.Height);
    EntrySection(name)->WriteInteger("WindowState", window.State);
    const Attributes& connection = window.Connection;
    EntrySection(name)->WriteInteger("ConnectionType", connection.ConnectionType);
    EntrySection(name)->WriteInteger("ServerType", connection.ServerType);
    EntrySection(name)->WriteString("Server", connection.Server);
    EntrySection(name)->WriteString("User", connection.User);
    EntrySection(name)->WriteString("Database", connection.Database);
    EntrySection(name)->WriteInteger("Port", window.Port);
    EntrySection(name)->WriteString("Schema", window.Schema);
}

AnsiString TWorkspaceManager::FormNameOf(const AnsiString& windowName)
{
    // The last underscore counts: "a_b_12" gives "a_b".
    const auto underscore = windowName.rfind('_');
    // A name with no underscore, with one only at the start (as in "_12") or ending in "_" is
    // returned whole.
    if (underscore == AnsiString::npos || underscore == 0 || underscore + 1 == windowName.size())
        return windowName;
    const bool number = std::all_of(windowName.begin() + long(underscore) + 1, windowName.end(),
                                    [](char c) { return c >= '0' && c <= '9'; });
    // A suffix that is not all digits, as in "Form_1a", keeps the name whole.
    return number ? windowName.substr(0, underscore) : windowName;
}
