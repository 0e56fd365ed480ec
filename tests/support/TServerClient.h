#pragma once

#include <vector>

#include "core/AnsiString.h"
#include "core/client/TConnectParams.h"

// The server's own command-line client (psql, mariadb, Firebird's isql) run as a process, all its
// statements on one session: what a statement means there is what it must mean in the program.
// The password travels in the environment, never on the command line.
class TServerClient
{
  public:
    // isql runs on the embedded engine, on the database file the server's parameters name; a
    // statement there ends with "^" (its terminator is set so, as an execute block holds ";").
    enum class TKind { Psql, MariaDb, IsqlFb };

    // Runs the statements in order, each ";"-ended but the client's own commands (psql's \set,
    // a line of its own); the lines each one printed: its rows, one a line, the columns parted by
    // "|" (psql) or a tab (mariadb, its escapes read back), nothing for a statement without rows.
    // A failing statement prints nothing and the next ones still run; its message is kept in
    // Errors. said, when given, gets for each statement what the client printed about it besides
    // rows and errors: psql's notices and warnings ("NOTICE:  ..."), mariadb's warnings and notes
    // ("Warning (Code 1365): Division by 0", shown then after each statement). isql prints each
    // row on one line, its values parted by "|" (NULL as "<null>"). counts, when set, adds after
    // a statement's rows what its client prints of its count: psql's command tag ("DELETE 2",
    // and "BEGIN" for one without a count), isql's "Records affected: 2" (mariadb prints none in
    // batch mode: ask row_count()).
    static std::vector<std::vector<AnsiString>>
    Run(TKind kind, const TConnectParams& server, const std::vector<AnsiString>& statements,
        AnsiString* errors = nullptr, std::vector<std::vector<AnsiString>>* said = nullptr,
        bool counts = false);
};
