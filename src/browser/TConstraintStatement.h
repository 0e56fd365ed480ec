#pragma once

#include <vector>

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"

class ISQL;

enum class TConstraintKind { ForeignKey, PrimaryKey, Check, Unique };

// What the constraint dialog's fields hold; column names as the server stores them.
struct TConstraintEntries {
    TConstraintKind Kind = TConstraintKind::ForeignKey;
    AnsiString Name;
    AnsiString Table;
    std::vector<AnsiString> Columns;
    AnsiString RefTable;
    std::vector<AnsiString> RefColumns;
    AnsiString Check;
    // "" for no action, else "CASCADE" or "SET NULL".
    AnsiString DeleteRule;
    // "" for not deferrable, else "IMMEDIATE" or "DEFERRED".
    AnsiString Deferrable;
};

// The constraint dialog's ALTER TABLE ... ADD statement.
class TConstraintStatement
{
  public:
    // Empty when the constraint lacks its columns (or its condition): nothing to add.
    static AnsiString Build(ISQL& sql, ServerType server, const TConstraintEntries& entries);
    // Whether the server keeps a constraint's check for the end of the transaction.
    static bool TakesDeferrable(ServerType server);
    // table + "_" + referenced table + "_FK", "_PK", "_CHK" or "_UQ"; blanks and dots as "_".
    static AnsiString SuggestName(TConstraintKind kind, const AnsiString& table,
                                  const AnsiString& refTable);
};
