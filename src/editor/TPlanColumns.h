#pragma once

#include <vector>

#include "core/settings/ConnectionKinds.h"
#include "editor/PlanNode.h"

// The columns of the plan tree on each server and the text each shows of a step.
class TPlanColumns
{
  public:
    static constexpr int DefaultWidth = -1;

    struct TColumn {
        const char* Caption;
        int Width;
    };

    // Oracle's four, DB2's seven, SQL Server's fifteen (also for any other server). The last
    // one takes the rest of the width.
    static std::vector<TColumn> For(ServerType server);
    // Empty for a column the server does not fill.
    static AnsiString Text(ServerType server, const PlanNode& node, int column);

  private:
    // The number of the step's text the column shows, 0 for none.
    static int TextNumber(ServerType server, int column);
};
