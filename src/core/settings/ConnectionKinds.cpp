/*
 * Maps the numeric connection and server codes to display names and back, and server codes to the
 * SQL syntax rules their statements are read by. Names come from two fixed tables indexed by code,
 * and any code past a table's end gives the empty text, so the codes in ConnectionKinds.h must
 * keep the tables' order. ServerKindText wraps ServerKindName, which builds on ServerTypeName.
 */
#include "core/settings/ConnectionKinds.h"

#include <array>

namespace
{

// Indexed by the ctype codes 0 to 8 in order; Unknown (9) falls just past the end and so has the
// empty name.
const std::array<const char*, 9> typeNames = {"Oracle", "MSSQL Server",       "DB2",
                                              "Sybase", "Firebird/Interbase", "PostgreSQL",
                                              "MySQL",  "<Using ODBC>",       "<Using BDE>"};

// Indexed by the stype codes: None (0) gets the empty text, and Other (1) reads "ODBC".
const std::array<const char*, 10> serverNames = {"",         "ODBC",       "Oracle", "SQL Server",
                                                 "MySQL",    "PostgreSQL", "DB2",    "SQL Anywhere",
                                                 "Firebird", "Informix"};

} // namespace

AnsiString ConnectionTypeName(ConnectionType type)
{
    return type < typeNames.size() ? typeNames[type] : "";
}

ConnectionType ConnectionTypeFromName(const AnsiString& name)
{
    // The comparison is exact, case included, and the first match wins: "mysql" gives Unknown (9).
    for (ConnectionType type = 0; type < typeNames.size(); ++type)
        if (name == typeNames[type])
            return type;
    return ctype::Unknown;
}

bool HasPort(ConnectionType type)
{
    return type == ctype::PostgreSQL || type == ctype::MySQL;
}

// Informix, None and Other have no rules of their own and fall to the generic ones.
TSQLSyntax SQLSyntaxOf(ServerType server)
{
    switch (server) {
    case stype::Oracle:
        return TSQLSyntax::Oracle;
    case stype::MSSQL:
        return TSQLSyntax::MSSQL;
    case stype::MySQL:
        return TSQLSyntax::MySQL;
    case stype::PostgreSQL:
        return TSQLSyntax::PostgreSQL;
    case stype::DB2:
        return TSQLSyntax::DB2;
    case stype::Sybase:
        return TSQLSyntax::Sybase;
    case stype::Firebird:
        return TSQLSyntax::Firebird;
    default:
        return TSQLSyntax::Generic;
    }
}

AnsiString ServerTypeName(ServerType type)
{
    return type < serverNames.size() ? serverNames[type] : "";
}

AnsiString ServerKindName(ServerType server, ConnectionType connection)
{
    const AnsiString kind = ServerTypeName(server);
    // A server of kind Other already reads "ODBC", so it gets no suffix: MySQL (4) over ODBC (7)
    // gives "MySQL through ODBC", Other over ODBC gives "ODBC", and None stays empty.
    const bool throughOdbc = connection == ctype::ODBC && server != stype::Other;
    return kind.empty() || !throughOdbc ? kind : kind + " through ODBC";
}

AnsiString ServerKindText(ServerType server, ConnectionType connection)
{
    const AnsiString kind = ServerKindName(server, connection);
    return kind.empty() ? "" : " (" + kind + ")";
}
