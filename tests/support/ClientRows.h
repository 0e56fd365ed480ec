#pragma once

#include <vector>

#include "core/AnsiString.h"
#include "core/client/TClientConnection.h"

// The first cell of a statement's answer as the server wrote it; empty without rows.
inline AnsiString FirstCell(TClientConnection& connection, const AnsiString& sql)
{
    const auto cursor = connection.Open(sql);
    std::vector<TCellRef> row;
    return cursor->Fetch(row) ? AnsiString(row[0].Data, row[0].Size) : AnsiString();
}

// The rows left in cursor as the server wrote them, cells joined by "|", NULL as "<null>".
inline std::vector<AnsiString> RowsAsText(TClientCursor& cursor)
{
    std::vector<AnsiString> rows;
    std::vector<TCellRef> cells(cursor.Columns().size());
    while (cursor.Fetch(cells)) {
        AnsiString row;
        for (std::size_t i = 0; i < cells.size(); ++i)
            row += (i ? "|" : "") + (cells[i].IsNull ? AnsiString("<null>")
                                                     : AnsiString(cells[i].Data, cells[i].Size));
        rows.push_back(row);
    }
    return rows;
}
