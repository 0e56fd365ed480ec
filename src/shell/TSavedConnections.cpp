/*
 * Reopens the connections a saved desktop names. Find first reuses an open connection that
 * matches; otherwise it opens one from the saved login that names it, asking for a password when
 * the login keeps none. Each connection is tried at most once per object, failures included, so
 * several windows of one connection cause one attempt and one report. Know collects the desktop's
 * connections so that Describe shows a port only where it tells two of them apart.
 */
#include "shell/TSavedConnections.h"

#include "core/access/Connect.h"
#include "core/access/TDatabaseManager.h"
#include "core/settings/TLoginManager.h"

namespace
{
bool Names(const TLogin& login, const Attributes& saved, int port)
{
    // A port below zero (a desktop saved without ports) matches a login on any port; otherwise
    // type, user, service, extra string and port must all agree.
    return ConnectionTypeFromName(login.ConnType) == saved.ConnectionType &&
           login.User == saved.User && login.Service == saved.Server &&
           login.ExtraString == saved.Database && (port < 0 || login.Port == port);
}
} // namespace

TSavedConnections::TSavedConnections(PasswordPrompt askPassword, Report report)
    : askPassword_(std::move(askPassword)), report_(std::move(report))
{
}

namespace
{
TServerAddress::TEntry Entry(const Attributes& connection, int port)
{
    // The text leaves the port out, so entries that differ only in port share one text and are
    // held apart by their port field.
    return {std::to_string(connection.ConnectionType) + " " + connection.User + "@" +
                connection.Server + " (" + connection.Database + ")",
            port};
}
} // namespace

void TSavedConnections::Know(const Attributes& saved, int port)
{
    known_.push_back(Entry(saved, port));
}

AnsiString TSavedConnections::Describe(const Attributes& connection, int port) const
{
    // A port of 0 or below is never shown.
    const bool shown = port > 0 && TServerAddress::PortTellsApart(Entry(connection, port), known_);
    AnsiString text =
        connection.User + "@" +
        (shown ? TServerAddress::WithPort(connection.Server, port) : connection.Server);
    if (!connection.Database.empty())
        text += " (" + connection.Database + ")";
    return text;
}

TManagedConnection* TSavedConnections::Find(const Attributes& saved, int port)
{
    TDatabaseManager* manager = TDatabaseManager::Instance();
    for (const TManagedConnection& entry : manager->Connections()) {
        // A desktop saved before ports were kept names none: any port serves.
        Attributes wanted = saved;
        wanted.Port = port < 0 ? entry.Port : port;
        if (entry.Connection && IsSameConnection(wanted, entry)) {
            // The match becomes the current connection, and the manager's current entry is
            // returned rather than the loop's reference.
            manager->MakeCurrent(const_cast<TManagedConnection*>(&entry));
            return manager->GetCurrent();
        }
    }
    const Key key{saved.ConnectionType, saved.Server, saved.User, saved.Database, port};
    // A failed open is stored as nullptr, so a later window of the same connection gets nullptr
    // without a new prompt or report.
    const auto known = tried_.find(key);
    if (known != tried_.end())
        return known->second;
    return tried_[key] = Open(saved, port);
}

TManagedConnection* TSavedConnections::Open(const Attributes& saved, int port)
{
    TDatabaseManager* manager = TDatabaseManager::Instance();
    // Restored when the open fails, so a failed reopen leaves the current connection as it was.
    TManagedConnection* before = manager->GetCurrent();
    const AnsiString failed =
        "The windows of the connection " + Describe(saved, port) + " were not reopened: ";
    TLoginManager* logins = TLoginManager::Instance();
    // Only the first login that names the connection is tried; a failure returns without trying
    // further logins.
    for (int i = 0; i < logins->Count(); ++i) {
        const TLogin login = logins->GetLogin(i);
        if (!Names(login, saved, port))
            continue;
        AnsiString password = login.Password;
        // A cancelled prompt reports and gives up before the current connection changes.
        if (!login.SavePassword && !askPassword_(password)) {
            report_(failed + "no password was given.");
            return nullptr;
        }
        // From the empty entry, so the connect closes no session of another connection.
        manager->MakeCurrent(manager->NoConnection());
        ServerType found = stype::None;
        try {
            if (OpenConnection(saved.ConnectionType, login.User, password, login.Service,
                               login.ExtraParam, login.ExtraString, found, login.Port))
                return manager->GetCurrent();
            report_(failed + "the connection could not be opened.");
        } catch (const std::exception& error) {
            report_(failed + error.what());
        }
        manager->MakeCurrent(before);
        return nullptr;
    }
    // Reached when no login matches, including when no logins are saved.
    report_(failed + "no saved login names it.");
    return nullptr;
}
