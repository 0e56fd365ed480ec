#pragma once

#include <optional>
#include <vector>

#include <QGuiApplication>
#include <QTest>

#include "MainFormFixture.h"
#include "core/access/Connect.h"
#include "core/access/IBaseConnection.h"
#include "core/client/TClientFactory.h"
#include "support/TestServers.h"

// The main window on the screen, connected to real servers as the connect dialog's OK would.
class ShownMainFormFixture : public MainFormFixture
{
  protected:
    // The offscreen and the real-display runs of a case may run at once: each has its own names.
    static QString OnThisPlatform(const char* name)
    {
        return QString(name) + "_" + QGuiApplication::platformName();
    }

    // A MariaDB name as a statement writes it, between back quotes.
    static QString BackQuoted(QString name) { return "`" + name.replace("`", "``") + "`"; }

    // Statements run on the server before the program starts, on a connection of their own.
    static void Prepare(ConnectionType type, const TConnectParams& server,
                        const std::vector<AnsiString>& statements)
    {
        ServerType found = stype::None;
        ASSERT_TRUE(OpenConnection(type, server.User, server.Password, server.Server, 0,
                                   server.Database, found, server.Port));
        for (const AnsiString& statement : statements)
            TDatabaseManager::Instance()->GetConnection()->Execute(statement);
        TDatabaseManager::ReleaseInstance();
    }
    // The rows of a statement as a session of its own on the server reads them (what it holds
    // committed), cells joined by "|", NULL as "<null>".
    static std::vector<AnsiString> StoredRows(ConnectionType type, const TConnectParams& server,
                                              const QString& sql)
    {
        const auto session = CreateClientConnection(
            type == ctype::PostgreSQL ? TClientKind::PostgreSQL : TClientKind::MySQL, server);
        const auto rows = session->Open(sql.toStdString());
        std::vector<AnsiString> stored;
        std::vector<TCellRef> row;
        while (rows->Fetch(row)) {
            AnsiString line;
            for (std::size_t i = 0; i < row.size(); ++i)
                line += (i ? "|" : "") + (row[i].IsNull ? AnsiString("<null>")
                                                        : AnsiString(row[i].Data, row[i].Size));
            stored.push_back(line);
        }
        return stored;
    }
    // The connect dialog's OK on the server: connected, the login saved with its password.
    void ConnectOnOk(ConnectionType type, const TConnectParams& server)
    {
        ConnectAction = [type, server] {
            ServerType found = stype::None;
            ASSERT_TRUE(OpenConnection(type, server.User, server.Password, server.Server, 0,
                                       server.Database, found, server.Port));
            TLoginManager::Instance()->Add(server.User, server.Server, server.Password, found,
                                           ConnectionTypeName(type), 0, server.Database,
                                           server.Port, true);
        };
    }
    // The program as the user has it on the desktop: shown, and the window the keyboard is
    // in (a window manager gives it to a new window). On an X server with no window manager
    // the window would never hold the keyboard: a list closing then gives it to no window, and
    // the window system reports the program inactive a moment later, which closes a list
    // opened meanwhile. A size given is the main window's when it first shows.
    void StartShown(std::optional<QSize> size = std::nullopt)
    {
        Start();
        if (size)
            form->resize(*size);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
};
