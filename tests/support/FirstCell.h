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
