#pragma once

#include <string_view>
#include <vector>

#include "core/client/TClientCursor.h"

// The rows an export writes, read one at a time: a writer never needs more than the row it
// is on, so a source may hand over rows as the server sends them.
class IExportRows
{
  public:
    virtual ~IExportRows() = default;
    virtual const std::vector<TColumnInfo>& Columns() const = 0;
    // Moves to the next row (the first one on the first call); false after the last.
    virtual bool Next() = 0;
    // The current row's cell in canonical text (TClientCursor.h); valid until Next.
    virtual std::string_view Cell(int column) const = 0;
    virtual bool IsNull(int column) const = 0;
};
