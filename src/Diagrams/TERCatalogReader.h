#pragma once

#include <functional>

#include "Diagrams/Model/ModelTypes.h"
#include "core/AnsiString.h"

class ISQL;
class TObjectModel;
class TVirtualGridModel;

// Fills a diagram model from the catalog through a connection's dialect: every table of the
// schema with its columns, key kinds and references, in one unit package with an empty name.
// The model is locked for the read and unlocked at the end, also when the read fails, so the
// views rebuild once from what was read.
class TERCatalogReader
{
  public:
    // tableListed is told each listed table's row and name.
    static void BuildDiagram(ISQL& dialect, const AnsiString& owner, TObjectModel& model,
                             const std::function<void(int row, const AnsiString&)>& tableListed);

    // The key kind of a column from a constraints grid (column 5 referenced table, 8 the
    // comma-separated columns, 9 the type letter); referenced is the last "R" row's table.
    static TVisibility ColumnKeyKind(TVirtualGridModel& constraints, const AnsiString& column,
                                     AnsiString& referenced);
    // Character data: the upper-cased type names CHAR, SYSNAME, TEXT or MEMO.
    static bool IsCharacterType(const AnsiString& upperType);
};
