#pragma once

#include "core/grid/TImageList.h"

// The image lists every window draws from; the windows name their pictures by position in
// these lists. One instance lives from its first use until the application object ends.
class T_dlgGlobals
{
  public:
    static T_dlgGlobals& Instance();

    // By TableKind: table, view, sequence.
    const TImageList ImageListTables;
    // By ObjectKind: function ... type, then none.
    const TImageList ImageListObjects;
    // 0 no key, 1 primary key, 2 foreign key, 3 in two or more keys, 4 check, 5 unique.
    const TImageList ImageListConstraints;
    // The steps of an execution plan: 0 sort, 1 table, 2 index, 3 nested loop or fetch,
    // 4 union, 5 filter, 6 hash or join.
    const TImageList ImageListExecutionPlan;
    // The directions of a stored program's parameters: 0 input, 1 output, 2 input/output,
    // 3 result.
    const TImageList ImageListParamTypes;
    // The named toolbar and menu pictures.
    const TImageList PngImageList;

  private:
    T_dlgGlobals();
};
