/*
 * Copies a cursor's rows into owned strings, with NULL cells as empty optionals, keeping only the
 * first MaxRows rows.
 */
#include "core/client/TCallRows.h"

TCallRows TCallRows::Read(TClientCursor& cursor)
{
    TCallRows rows;
    rows.Columns = cursor.Columns();
    for (std::vector<TCellRef> row; cursor.Fetch(row);) {
        // Later rows are still fetched but only counted: 1003 rows keep 1000 and leave More at 3.
        if (rows.Rows.size() == MaxRows) {
            ++rows.More;
            continue;
        }
        auto& kept = rows.Rows.emplace_back();
        for (const TCellRef& cell : row)
            kept.push_back(cell.IsNull
                               ? std::nullopt
                               : std::optional<std::string>(std::in_place, cell.Data, cell.Size));
    }
    return rows;
}
