/*
 * Builds CREATE and DROP TABLESPACE text for the tablespace dialogs. Required entries are checked
 * first, and a missing one throws an Exception carrying the message for the user, so the caller
 * gets either a complete statement or an error. Typed names go through
 * TObjectListStatements::TypedName, paths through the dialect's string literal, and the dropped
 * name through QuoteSimpleName.
 */
#include "browser/TTablespaceStatement.h"

#include "browser/TObjectListStatements.h"
#include "core/Exception.h"
#include "dialects/ISQL.h"

namespace
{

void Require(const AnsiString& value, const char* message)
{
    // Only an empty value is refused; a value of blanks passes.
    if (value.empty())
        throw Exception(message);
}

} // namespace

bool TTablespaceStatement::CanCreate(ServerType server)
{
    return server == stype::PostgreSQL || server == stype::Oracle || server == stype::DB2;
}

AnsiString TTablespaceStatement::Create(ISQL& sql, ServerType server,
                                        const TTablespaceEntries& entries)
{
    // The server check comes before the name check, so on an unsupported server this message wins
    // even when the name is empty.
    if (!CanCreate(server))
        throw Exception("This server has no tablespaces to create.");
    Require(entries.Name, "Please type a tablespace name.");
    const AnsiString head =
        "CREATE TABLESPACE " + TObjectListStatements::TypedName(sql, entries.Name);
    // PostgreSQL needs a folder and takes an optional owner. Oracle needs a data file and a size
    // of at least 1. DB2 and any other server reaching here get the bare head.
    switch (server) {
    case stype::PostgreSQL:
        Require(entries.Location, "Please type the folder of the tablespace.");
        return head +
               (entries.Owner.empty()
                    ? AnsiString()
                    : " OWNER " + TObjectListStatements::TypedName(sql, entries.Owner)) +
               " LOCATION " + sql.StringLiteral(entries.Location);
    case stype::Oracle:
        Require(entries.DataFile, "Please type the data file of the tablespace.");
        if (entries.SizeMB < 1)
            throw Exception("The size of the data file must be at least 1 MB.");
        // For example, data file "ts.dbf" with size 100 gives "\n  DATAFILE 'ts.dbf' SIZE 100M",
        // with the literal's quoting done by the dialect.
        return head + "\n  DATAFILE " + sql.StringLiteral(entries.DataFile) + " SIZE " +
               std::to_string(entries.SizeMB) + "M";
    default:
        return head;
    }
}

AnsiString TTablespaceStatement::Drop(ISQL& sql, ServerType server, const AnsiString& name,
                                      const TTablespaceDropOptions& options)
{
    Require(name, "Please choose the tablespace to drop.");
    AnsiString extra;
    if (server == stype::Oracle) {
        // Datafiles also adds INCLUDING CONTENTS, since AND DATAFILES must follow it. Datafiles
        // with Cascade gives "INCLUDING CONTENTS AND DATAFILES CASCADE CONSTRAINTS". Other servers
        // ignore all options.
        if (options.Contents || options.Datafiles)
            extra += " INCLUDING CONTENTS";
        if (options.Datafiles)
            extra += " AND DATAFILES";
        if (options.Cascade)
            extra += " CASCADE CONSTRAINTS";
    }
    // Oracle's call interface takes no closing ";".
    const AnsiString end = server == stype::Oracle ? "" : ";";
    return "DROP TABLESPACE " + sql.QuoteSimpleName(name) + (extra.empty() ? "" : "\n" + extra) +
           end;
}
