#include "core/settings/TLogin.h"

#include "core/access/ConnectionKinds.h"

bool TLogin::ThroughDataSource() const
{
    return ConnType == ConnectionTypeName(ctype::ODBC) ||
           ConnType == ConnectionTypeName(ctype::BDE);
}

bool TLogin::IsSameEntry(const TLogin& other) const
{
    return User == other.User && Service == other.Service &&
           ThroughDataSource() == other.ThroughDataSource();
}
