/*
 * Holds the SQL text for the object-list windows' drop, rename and job commands, and the queries
 * that find a constraint's table. Each builder picks the statement form by server and kind. Listed
 * names are quoted with QuoteSimpleName or SchemaObjectName, and a name the user typed goes
 * through TypedName. Job numbers pass JobNumber first, so only digits reach a DBMS_JOB call.
 * ListedIndex splits a row's text before a drop or rename is built from it.
 */
#include "browser/TObjectListStatements.h"

#include <algorithm>
#include <cctype>

#include "core/Exception.h"
#include "dialects/ISQL.h"
#include "dialects/IdentifierQuoting.h"

namespace
{

// Returns the constrained table's name, searched within the schema whose oid is bound.
const char* const PgConstraintTable = R"sql(SELECT cl.relname FROM pg_constraint ct
JOIN pg_class cl ON cl.oid = ct.conrelid
WHERE ct.conname = :name AND cl.relnamespace = CAST(:schemaoid AS oid))sql";

// TRIM drops the blanks the fixed-width system column pads the name with.
const char* const FbConstraintTable = R"sql(SELECT TRIM(RDB$RELATION_NAME)
FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = :name)sql";

const char* const OraConstraintTable = R"sql(SELECT TABLE_NAME FROM SYS.ALL_CONSTRAINTS
WHERE CONSTRAINT_NAME = :name AND OWNER = :owner)sql";

// Only a nonempty run of ASCII digits passes, and leading zeros are kept. Inputs such as "12a",
// "-3" or "" raise with the text in the message.
AnsiString JobNumber(const AnsiString& number)
{
    if (number.empty() ||
        !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
        throw Exception("\"" + number + "\" is not a job number");
    return number;
}

// MySQL and SQL Server name an index within its table (DROP INDEX i ON t); other servers name it
// as a schema object.
AnsiString DropIndexSQL(ISQL& sql, ServerType server, const TListedObject& index)
{
    if (server == stype::MySQL || server == stype::MSSQL)
        return "DROP INDEX " + sql.QuoteSimpleName(index.Name) + " ON " +
               sql.SchemaObjectName(index.Table);
    return "DROP INDEX " + sql.SchemaObjectName(index.Name);
}

AnsiString DropDomainSQL(ISQL& sql, ServerType server, const AnsiString& name)
{
    // The Oracle list of this window holds object types.
    if (server == stype::Oracle)
        return "DROP TYPE " + sql.QuoteSimpleName(name);
    // Every server but Oracle names the domain as a schema object.
    return "DROP DOMAIN " + sql.SchemaObjectName(name);
}

} // namespace

AnsiString TObjectListStatements::DropQuestion(const AnsiString& kindWord, const AnsiString& name)
{
    return "Are you sure you want to drop the \n" + kindWord + " " + name + "?";
}

AnsiString TObjectListStatements::DropSQL(ISQL& sql, ServerType server, TListedKind kind,
                                          const TListedObject& object)
{
    switch (kind) {
    case TListedKind::Index:
        return DropIndexSQL(sql, server, object);
    case TListedKind::Constraint:
        return "ALTER TABLE " + sql.SchemaObjectName(object.Table) + " DROP CONSTRAINT " +
               sql.QuoteSimpleName(object.Name);
    case TListedKind::Synonym:
        return "DROP SYNONYM " + sql.QuoteSimpleName(object.Name);
    case TListedKind::Tablespace:
        return "DROP TABLESPACE " + sql.QuoteSimpleName(object.Name);
    case TListedKind::DBLink:
        // A link's name may hold its domain ("L1.WORLD"): it is one name, written as listed.
        return "DROP DATABASE LINK " + object.Name;
    case TListedKind::Directory:
        return "DROP DIRECTORY " + sql.QuoteSimpleName(object.Name);
    case TListedKind::Domain:
        return DropDomainSQL(sql, server, object.Name);
    case TListedKind::Job:
        // For a job row, the object's name is its job number.
        return "call DBMS_JOB.REMOVE(" + JobNumber(object.Name) + ")";
    }
    // Reached only for a value outside the enum's named kinds.
    return "";
}

AnsiString TObjectListStatements::RemoveJobQuestion(const AnsiString& number)
{
    return "Are you sure you want to remove the \njob " + number + "?";
}

AnsiString TObjectListStatements::RunJobSQL(const AnsiString& number)
{
    return "call DBMS_JOB.RUN(" + JobNumber(number) + ")";
}

AnsiString TObjectListStatements::TypedName(ISQL& sql, const AnsiString& name)
{
    return IsPlainIdentifier(name, IdentifierCase::AsTyped, sql.ReservedWords)
               ? name
               : sql.QuoteSimpleName(name);
}

// RenameSQL returns empty wherever this is false. Firebird renames domains only, and SQL Server
// renames none of these kinds.
bool TObjectListStatements::CanRename(ServerType server, TListedKind kind)
{
    switch (kind) {
    case TListedKind::Index:
        return server == stype::PostgreSQL || server == stype::Oracle || server == stype::MySQL;
    case TListedKind::Constraint:
        return server == stype::PostgreSQL || server == stype::Oracle;
    case TListedKind::Domain:
        return server == stype::PostgreSQL || server == stype::Firebird;
    case TListedKind::Tablespace:
        return server == stype::PostgreSQL || server == stype::Oracle;
    default:
        return false;
    }
}

AnsiString TObjectListStatements::RenameSQL(ISQL& sql, ServerType server, TListedKind kind,
                                            const TListedObject& object, const AnsiString& newName)
{
    if (!CanRename(server, kind))
        return "";
    // Only the new name is typed text and goes through TypedName; the old name is quoted as
    // listed.
    const AnsiString target = TypedName(sql, newName);
    switch (kind) {
    case TListedKind::Index:
        // MySQL renames an index through its table: ALTER TABLE t RENAME INDEX old TO new.
        if (server == stype::MySQL)
            return "ALTER TABLE " + sql.SchemaObjectName(object.Table) + " RENAME INDEX " +
                   sql.QuoteSimpleName(object.Name) + " TO " + target;
        return "ALTER INDEX " + sql.SchemaObjectName(object.Name) + " RENAME TO " + target;
    case TListedKind::Constraint:
        return "ALTER TABLE " + sql.SchemaObjectName(object.Table) + " RENAME CONSTRAINT " +
               sql.QuoteSimpleName(object.Name) + " TO " + target;
    case TListedKind::Domain:
        // Firebird's form has no RENAME word: ALTER DOMAIN old TO new.
        if (server == stype::Firebird)
            return "ALTER DOMAIN " + sql.QuoteSimpleName(object.Name) + " TO " + target;
        return "ALTER DOMAIN " + sql.SchemaObjectName(object.Name) + " RENAME TO " + target;
    case TListedKind::Tablespace:
        return "ALTER TABLESPACE " + sql.QuoteSimpleName(object.Name) + " RENAME TO " + target;
    default:
        return "";
    }
}

const char* TObjectListStatements::ConstraintTableSQL(ServerType server)
{
    switch (server) {
    case stype::PostgreSQL:
        return PgConstraintTable;
    case stype::Firebird:
        return FbConstraintTable;
    case stype::Oracle:
        return OraConstraintTable;
    default:
        return nullptr;
    }
}

// The row is split only on MySQL and SQL Server, with a table given, and when the text starts with
// that table and a dot. "orders.ix_date" with table "orders" gives "ix_date", while "ordersx.ix"
// stays whole.
TListedObject TObjectListStatements::ListedIndex(ServerType server, const AnsiString& listed,
                                                 const AnsiString& table)
{
    if ((server != stype::MySQL && server != stype::MSSQL) || table.empty() ||
        !listed.starts_with(table + "."))
        return {listed, table};
    return {listed.substr(table.size() + 1), table};
}
