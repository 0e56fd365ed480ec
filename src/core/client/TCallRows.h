#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/client/TClientCursor.h"

// The rows a procedure call returned: the first result set it sent, each cell as the cursors
// give it (TClientCursor), NULL as none. Only the first MaxRows rows are kept; More counts the
// ones read past them.
struct TCallRows {
    static constexpr std::size_t MaxRows = 1000;

    std::vector<TColumnInfo> Columns;
    std::vector<std::vector<std::optional<std::string>>> Rows;
    std::int64_t More = 0;

    // Reads the cursor to its end.
    static TCallRows Read(TClientCursor& cursor);
    bool Empty() const { return Columns.empty(); }
};
