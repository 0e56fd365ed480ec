/*
 * Checks that codes 0 to 8 map to their display names and back, and that IsSameConnection compares
 * all six values of an entry exactly: connection type, server type, server, user, database and
 * port.
 */
#include <gtest/gtest.h>

#include "core/access/Attributes.h"
#include "core/access/TManagedConnection.h"

TEST(ConnectionKinds, NamesAndLookup)
{
    const char* names[] = {"Oracle", "MSSQL Server",       "DB2",
                           "Sybase", "Firebird/Interbase", "PostgreSQL",
                           "MySQL",  "<Using ODBC>",       "<Using BDE>"};
    // Each name must look up back to its own code, so no two codes may share a name.
    for (ConnectionType code = 0; code <= 8; ++code) {
        EXPECT_EQ(ConnectionTypeName(code), names[code]);
        EXPECT_EQ(ConnectionTypeFromName(ConnectionTypeName(code)), code);
    }
    // Codes past 8 have no name and give an empty string.
    EXPECT_EQ(ConnectionTypeName(9), "");
    EXPECT_EQ(ConnectionTypeName(255), "");
    EXPECT_EQ(ConnectionTypeFromName("MySQL"), 6);
    // Lookup is exact. A change of letter case or a trailing space gives 9, the same as an empty
    // name.
    EXPECT_EQ(ConnectionTypeFromName("mysql"), 9);
    EXPECT_EQ(ConnectionTypeFromName("MySQL "), 9);
    EXPECT_EQ(ConnectionTypeFromName(""), 9);
}

// The port counts too: two servers on one host are two connections.
TEST(ConnectionKinds, SameConnectionComparesTheSixValuesExactly)
{
    TManagedConnection entry;
    entry.BindConnection(nullptr, {ctype::MSSQL, stype::MSSQL, "srv", "Admin", "master", 1433});

    EXPECT_TRUE(
        IsSameConnection({ctype::MSSQL, stype::MSSQL, "srv", "Admin", "master", 1433}, entry));
    // Each entry differs from the bound values in one field only, and the server name's letter
    // case counts too.
    const Attributes different[] = {
        {ctype::MSSQL, stype::MSSQL, "srv", "admin", "master", 1433}, // user's letter case
        {ctype::MSSQL, stype::MSSQL, "srv", "Admin", "", 1433},       // database
        {ctype::MSSQL, stype::MSSQL, "SRV", "Admin", "master", 1433},
        {ctype::ODBC, stype::MSSQL, "srv", "Admin", "master", 1433},
        {ctype::MSSQL, stype::Other, "srv", "Admin", "master", 1433},
        {ctype::MSSQL, stype::MSSQL, "srv", "Admin", "master"},       // no port
        {ctype::MSSQL, stype::MSSQL, "srv", "Admin", "master", 1434}, // another port
    };
    for (const Attributes& attrs : different)
        EXPECT_FALSE(IsSameConnection(attrs, entry)) << attrs.User << "/" << attrs.Database;

    // Two defaults, with both types None, compare equal.
    const Attributes empty;
    EXPECT_EQ(empty.ConnectionType, ctype::None);
    EXPECT_EQ(empty.ServerType, stype::None);
    EXPECT_TRUE(IsSameConnection(empty, TManagedConnection()));
}
