/*
 * Compares logins by connection type, service, user and extra string, with the port counted only
 * for connection types that have one.
 */
#include "core/settings/TLogin.h"

#include "core/settings/ConnectionKinds.h"

bool TLogin::ThroughDataSource() const
{
    return ConnType == ConnectionTypeName(ctype::ODBC) ||
           ConnType == ConnectionTypeName(ctype::BDE);
}

bool TLogin::IsSameEntry(const TLogin& other) const
{
    return ConnType == other.ConnType && Service == other.Service &&
           (Port == other.Port || !HasPort(ConnectionTypeFromName(ConnType))) &&
           User == other.User && ExtraString == other.ExtraString;
}
