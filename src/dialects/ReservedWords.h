#pragma once

#include <set>

#include "core/AnsiString.h"

// Words a server reads as part of its language, in upper case: a name equal to one of them
// is written between identifier quotes.
using TReservedWords = std::set<AnsiString>;

// Words that most servers refuse as bare names: the list for servers whose own list the
// program cannot read (Oracle, SQL Server, DB2, SQL Anywhere, other ODBC sources).
const TReservedWords& CommonReservedWords();
// Every word Firebird 3 refuses as a bare name, and those Firebird 4 added; that server
// keeps no list of them in its catalog.
const TReservedWords& FirebirdReservedWords();
// The reserved words of MySQL 5 to 8 and MariaDB, for releases that do not list their
// keywords in information_schema.KEYWORDS.
const TReservedWords& MySQLReservedWords();
