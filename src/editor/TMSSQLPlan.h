#pragma once

#include <functional>

#include "core/AnsiString.h"

class IBaseQuery;

// SQL Server's plan of a statement: with SHOWPLAN_ALL on, the server answers the statement
// with its plan rows instead of running it. The session is put back to running statements
// however the reading ends.
class TMSSQLPlan
{
  public:
    // build reads the plan rows open on plan.
    static void Show(IBaseQuery& plan, const AnsiString& text, const std::function<void()>& build);
};
