#pragma once

// The servers' own command-line clients, run by the benches as peers: the environment that
// carries the password (never the command line) and the arguments naming the server and login.
#include <QProcessEnvironment>
#include <QStringList>

#include "core/client/TConnectParams.h"

inline QProcessEnvironment PeerEnvironment(const char* passwordVariable,
                                           const TConnectParams& server)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(passwordVariable, QString::fromStdString(server.Password));
    return env;
}

// psql without the user's startup file, quiet, on the server's database.
inline QStringList PsqlLogin(const TConnectParams& server)
{
    return {"-X", "-q",
            "-h", QString::fromStdString(server.Server),
            "-p", QString::number(server.Port),
            "-U", QString::fromStdString(server.User),
            "-d", QString::fromStdString(server.Database)};
}

// The mariadb client's server and user; the database, if any, follows as its own argument.
inline QStringList MariaDbLogin(const TConnectParams& server)
{
    return {"-h", QString::fromStdString(server.Server), "-P", QString::number(server.Port),
            "-u", QString::fromStdString(server.User)};
}
