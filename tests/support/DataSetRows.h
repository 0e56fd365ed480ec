#pragma once

#include <vector>

#include "core/AnsiString.h"
#include "core/data/TDataSet.h"

// The rows of an open data set from its first, fields as text joined by "|", NULL as "<null>".
inline std::vector<AnsiString> RowsAsText(TDataSet& dataSet)
{
    std::vector<AnsiString> rows;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        AnsiString row;
        for (int i = 0; i < dataSet.FieldCount(); ++i) {
            const TField& field = dataSet.Fields()[i];
            row += (i ? "|" : "") + (field.IsNull() ? AnsiString("<null>") : field.AsString());
        }
        rows.push_back(row);
    }
    return rows;
}
