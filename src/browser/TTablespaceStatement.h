#pragma once

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"

class ISQL;

// What the tablespace dialog's fields hold: PostgreSQL takes an owner and a folder, Oracle a
// data file and its size in megabytes.
struct TTablespaceEntries {
    AnsiString Name;
    AnsiString Owner;
    AnsiString Location;
    AnsiString DataFile;
    int SizeMB = 100;
};

// The drop dialog's options; only Oracle takes them.
struct TTablespaceDropOptions {
    bool Contents = false;
    bool Datafiles = false;
    bool Cascade = false;
};

// The tablespace dialogs' statements. Typed names stand bare where they can and are quoted
// otherwise; a listed name is quoted for the server; paths are string literals with their
// quotes doubled. A statement that would be empty or incomplete is refused with a message
// (an exception), so nothing half-made reaches the server.
class TTablespaceStatement
{
  public:
    // The servers that have tablespaces to create: PostgreSQL, Oracle and DB2.
    static bool CanCreate(ServerType server);
    static AnsiString Create(ISQL& sql, ServerType server, const TTablespaceEntries& entries);
    // "DROP TABLESPACE " + name, with the options on Oracle on a line of their own.
    static AnsiString Drop(ISQL& sql, ServerType server, const AnsiString& name,
                           const TTablespaceDropOptions& options);
};
