/*
 * Identity and backend of one opened connection, and how its session reads text; IsSameConnection
 * is the match the manager uses to reuse an entry.
 */
#include "core/access/TManagedConnection.h"

#include "core/access/TConnectionMSSQL.h"
#include "core/access/TConnectionOracle.h"
#include "core/access/TConnectionSD.h"
#include "core/access/TCustomConnection.h"
#include "core/settings/ConnectionKinds.h"

Attributes TManagedConnection::GetAttributes() const
{
    return {ConnectionType, ServerType, Server, User, Database, Port};
}

TSQLSyntax TManagedConnection::Syntax() const
{
    TCustomConnection* component = Connection ? Connection->GetComponent() : nullptr;
    const TSQLSyntax kind = SQLSyntaxOf(ServerType);
    // Without a backend the server kind alone decides; with one, asking the component's driver
    // makes a driver if there is none yet.
    return component ? component->Client().SessionSyntax(kind) : kind;
}

void TManagedConnection::BindConnection(TCustomConnection* component, const Attributes& attrs)
{
    Server = attrs.Server;
    User = attrs.User;
    Database = attrs.Database;
    Port = attrs.Port;
    ConnectionType = attrs.ConnectionType;
    ServerType = attrs.ServerType;
    // Only Oracle and SQL Server have their own backends; every other type, None included, gets
    // TConnectionSD.
    switch (ConnectionType) {
    case ctype::Oracle:
        Connection = std::make_shared<TConnectionOracle>(component);
        break;
    case ctype::MSSQL:
        Connection = std::make_shared<TConnectionMSSQL>(component);
        break;
    default:
        Connection = std::make_shared<TConnectionSD>(component);
        break;
    }
}

bool IsSameConnection(const Attributes& attrs, const TManagedConnection& connection)
{
    // All six attributes must match and the schema is not compared: the same server, user and
    // database with port 5433 against 0 gives a new entry.
    return attrs.ConnectionType == connection.ConnectionType &&
           attrs.ServerType == connection.ServerType && attrs.Server == connection.Server &&
           attrs.User == connection.User && attrs.Database == connection.Database &&
           attrs.Port == connection.Port;
}
