#include <gtest/gtest.h>

#include "core/access/Attributes.h"
#include "core/access/TManagedConnection.h"

TEST(ConnectionKinds, NamesAndLookup)
{
    const char* names[] = {"Oracle", "MSSQL Server",       "DB2",
                           "Sybase", "Firebird/Interbase", "PostgreSQL",
                           "MySQL",  "<Using ODBC>",       "<Using BDE>"};
    for (ConnectionType code = 0; code <= 8; ++code) {
        EXPECT_EQ(ConnectionTypeName(code), names[code]);
        EXPECT_EQ(ConnectionTypeFromName(ConnectionTypeName(code)), code);
    }
    EXPECT_EQ(ConnectionTypeName(9), "");
    EXPECT_EQ(ConnectionTypeName(255), "");
    EXPECT_EQ(ConnectionTypeFromName("MySQL"), 6);
    EXPECT_EQ(ConnectionTypeFromName("mysql"), 9);
    EXPECT_EQ(ConnectionTypeFromName("MySQL "), 9);
    EXPECT_EQ(ConnectionTypeFromName(""), 9);
}

TEST(ConnectionKinds, SameConnectionComparesTheFiveValuesExactly)
{
    TManagedConnection entry;
    entry.BindConnection(nullptr, {ctype::MSSQL, stype::MSSQL, "srv", "Admin", "master"});

    EXPECT_TRUE(IsSameConnection({ctype::MSSQL, stype::MSSQL, "srv", "Admin", "master"}, entry));
    const Attributes different[] = {
        {ctype::MSSQL, stype::MSSQL, "srv", "admin", "master"}, // user's letter case
        {ctype::MSSQL, stype::MSSQL, "srv", "Admin", ""},       // database
        {ctype::MSSQL, stype::MSSQL, "SRV", "Admin", "master"},
        {ctype::ODBC, stype::MSSQL, "srv", "Admin", "master"},
        {ctype::MSSQL, stype::Other, "srv", "Admin", "master"},
    };
    for (const Attributes& attrs : different)
        EXPECT_FALSE(IsSameConnection(attrs, entry)) << attrs.User << "/" << attrs.Database;

    const Attributes empty;
    EXPECT_EQ(empty.ConnectionType, ctype::None);
    EXPECT_EQ(empty.ServerType, stype::None);
    EXPECT_TRUE(IsSameConnection(empty, TManagedConnection()));
}
