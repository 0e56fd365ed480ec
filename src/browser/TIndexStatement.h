#pragma once

#include <vector>

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"

class ISQL;

// What the index dialog creates.
enum class TIndexKind { Index, PrimaryKey, Unique };

// What the index dialog's fields hold. The SQL Server options count only there.
struct TIndexEntries {
    AnsiString Table;
    AnsiString Name;
    TIndexKind Kind = TIndexKind::Index;
    // Column names as the server stores them, in statement order.
    std::vector<AnsiString> Columns;
    bool UsingIndex = false;
    bool Unique = false;
    bool Clustered = false;
    bool SortInTempdb = false;
    bool Recompute = true;
    bool IgnoreDuplicates = false;
    bool Pad = false;
    AnsiString FillFactor;
};

// The index dialog's statement: CREATE INDEX, or a primary key or unique constraint added by
// ALTER TABLE; on SQL Server a CREATE INDEX with its clustering and WITH options.
class TIndexStatement
{
  public:
    // Empty when no column was chosen: there is nothing to create.
    static AnsiString Build(ISQL& sql, ServerType server, const TIndexEntries& entries);
    // The table's name after its owner, blanks kept.
    static AnsiString ShortName(const AnsiString& table);
    // The proposal for a kind: the short name + "_IX", "_PK" or "_UQ".
    static AnsiString SuggestName(const AnsiString& table, TIndexKind kind);
};
