#pragma once

#include <vector>

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"

class ISQL;

// One column as the add-table dialog's rows hold it.
struct TNewColumn {
    AnsiString Name;
    AnsiString Type;
    AnsiString Default;
    bool NotNull = false;
    bool PrimaryKey = false;
};

// The add-table dialog's CREATE TABLE: each column with its type, default and NOT NULL, then
// the primary key over the key columns in row order. Names typed go in as the server should
// store them; types and defaults as typed. A key column is NOT NULL whatever its box says,
// as every server wants it. The table goes to the browsed schema.
class TCreateTableStatement
{
  public:
    // Empty without a name or a named column; rows without a name are left out. A named
    // column without a type raises an error naming it.
    static AnsiString Build(ISQL& sql, ServerType server, const AnsiString& table,
                            const std::vector<TNewColumn>& columns);
};
