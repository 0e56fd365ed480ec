#pragma once

#include <string_view>

#include "core/client/TStatementDialect.h"

// What the program knows of the built-in routines a statement calls, by the lower-case name
// it calls them with (words that come before "(" without being routines, such as "in",
// "exists" or a type's "numeric", count as routines that do nothing), for whether a statement
// changes what its session keeps. Only PostgreSQL's are known; a name it does not know may be
// anything, a routine of the user's among them.
class TSessionRoutines
{
  public:
    // A built-in that changes nothing the session keeps (its settings, temporary objects,
    // locks, sequences' current values), though its answer may be the session's own
    // (currval, pg_backend_pid).
    static bool LeavesSessionAlone(std::string_view name, TStatementDialect dialect);
    // A built-in known to change what the session keeps: a sequence's current value, a
    // setting, a lock, the seed of its random numbers.
    static bool ChangesSession(std::string_view name, TStatementDialect dialect);
};
