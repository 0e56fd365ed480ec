#pragma once

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"
#include "dialects/TColumnEdit.h"

class ISQL;

// The statement of one edit in the tables window's columns grid, in each server's own form:
// PostgreSQL and Firebird change one property with ALTER COLUMN (TYPE, SET/DROP NOT NULL,
// SET/DROP DEFAULT); MySQL restates the whole column through the dialect; SQL Server restates
// the type with the NOT NULL wish and has no default change; the rest MODIFY the one
// property. A comment goes through the dialect's comment statement. Names are quoted for
// the server.
class TColumnChange
{
  public:
    // Empty where the server takes no statement for the edit.
    static AnsiString Statement(ISQL& sql, ServerType server, const AnsiString& table,
                                const TColumnEdit& edit);

  private:
    static AnsiString AlterColumn(ServerType server, const TColumnEdit& edit);
    static AnsiString Modify(const TColumnEdit& edit);
};
