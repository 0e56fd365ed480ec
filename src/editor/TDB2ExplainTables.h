#pragma once

#include <vector>

#include "core/AnsiString.h"

// DB2's explain and advise tables as DB2 defines them, in the layout of release 8.1 and
// later (SOURCE_VERSION in every key, larger text columns, more object statistics) or in the
// older one. Every explain table hangs off EXPLAIN_INSTANCE through EXPLAIN_STATEMENT with
// cascading foreign keys, so deleting a statement deletes its operators, streams, objects,
// arguments and predicates.
class TDB2ExplainTables
{
  public:
    struct TTable {
        AnsiString Name;
        AnsiString Create;
    };

    // The nine in the order they can be made: each refers only to tables before it.
    static std::vector<TTable> Tables(bool release81);
};
