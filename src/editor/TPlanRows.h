#pragma once

#include "core/settings/ConnectionKinds.h"
#include "editor/TPlanTree.h"

class IBaseQuery;

// Reads the rows of an open plan query into the plan tree, the fields of each server into
// the texts its columns show.
class TPlanRows
{
  public:
    // Oracle's statement id and DB2's query tag of the plans explained here.
    static constexpr const char* StatementTag = "Quendralith";
    static constexpr int QueryNumber = 666;

    // From the first row to the end; the tree keeps the steps read before a failure.
    static void Build(ServerType server, IBaseQuery& plan, TPlanTree& tree);
    // Fixed point with 4 decimals and the locale's decimal separator (1.5 gives 1.5000).
    static AnsiString FormatPlanNumber(double value);
    // SQL Server's step text without the blanks and the "|--" drawing before the operation.
    static AnsiString CleanStatementText(const AnsiString& text);

  private:
    static PlanNode Read(ServerType server, IBaseQuery& plan);
};
