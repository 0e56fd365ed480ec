#pragma once

#include "core/settings/ConnectionKinds.h"
#include "core/text/ColorValues.h"
#include "editor/PlanNode.h"

// How a plan step looks by its operation: the image of its main cell and the colour of its
// row, chosen by the words of its key text.
class TPlanLook
{
  public:
    static constexpr int NoImage = -1;

    // The upper-cased operation the look goes by: Oracle's step text, SQL Server's physical
    // operation, DB2's operator type.
    static AnsiString KeyText(ServerType server, const PlanNode& node);
    // 0 sort, 1 table, 2 index, 3 nested loop or fetch, 4 union, 5 filter, 6 hash or join.
    static int ImageIndex(const AnsiString& key);
    // Blue in the high byte: 0xFFEEEE is a pale blue.
    static TColor PlanNodeColor(const AnsiString& key);
};
