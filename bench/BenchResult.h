#pragma once

#include <cstddef>

#include "core/data/TDataSet.h"

// The bytes of a result's cells as text: what its memory is measured against.
inline std::size_t ResultTextBytes(const TDataSet& data)
{
    std::size_t bytes = 0;
    for (int row = 0; row < data.RowCount(); ++row)
        for (int column = 0; column < data.FieldCount(); ++column)
            bytes += data.Cell(row, column).size();
    return bytes;
}
