#pragma once

#include <functional>
#include <vector>

#include "core/AnsiString.h"

class IBaseConnection;
class IBaseQuery;

// DB2's plan of a statement through the explain tables. Missing tables are made for the
// action and dropped after it; tables that were there stay, and of their rows only those of
// this program's own query number and tag are cleared before the statement is explained.
class TDB2Plan
{
  public:
    // build reads the plan rows open on plan.
    static void Show(IBaseConnection& connection, IBaseQuery& plan, const AnsiString& text,
                     const std::function<void()>& build);

  private:
    // The statements that clear the rows of earlier plans of this program: whole instances
    // that hold only its statements, then its statements left in shared instances, then its
    // index advice. The cascading foreign keys take the statements' operators, streams,
    // objects, arguments and predicates with them.
    static std::vector<AnsiString> DeleteOwnRows();
    // The tables made, in order, up to the first that could not be (taken to exist).
    static std::vector<AnsiString> CreateMissingTables(IBaseConnection& connection,
                                                       IBaseQuery& plan);
    static void DropTables(IBaseQuery& plan, const std::vector<AnsiString>& created);
};
