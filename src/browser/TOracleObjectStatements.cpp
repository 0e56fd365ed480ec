/*
 * Builds Oracle CREATE SYNONYM and CREATE DIRECTORY statements from dialog fields. Each builder
 * first refuses any server but Oracle, then each empty required field, raising an Exception that
 * carries the prompt. Names go through TypedName, and an owner is put before a name only when it
 * is given and differs from the current user.
 */
#include "browser/TOracleObjectStatements.h"

#include <QString>

#include "browser/TObjectListStatements.h"
#include "core/Exception.h"
#include "dialects/ISQL.h"

namespace
{

void RequireOracle(ServerType server)
{
    if (server != stype::Oracle)
        throw Exception("This object is made on Oracle servers only.");
}

void Require(const AnsiString& value, const char* message)
{
    if (value.empty())
        throw Exception(message);
}

// An empty owner, or one equal to the current user, leaves the name unqualified. Owner "HR" with
// current user "SCOTT" gives HR.EMP, while owner "SCOTT" gives just EMP.
AnsiString OwnedName(ISQL& sql, const AnsiString& currentUser, const AnsiString& owner,
                     const AnsiString& name)
{
    const AnsiString typed = TObjectListStatements::TypedName(sql, name);
    if (owner.empty() || owner == currentUser)
        return typed;
    return TObjectListStatements::TypedName(sql, owner) + "." + typed;
}

} // namespace

AnsiString TOracleObjectStatements::Synonym(ISQL& sql, ServerType server,
                                            const AnsiString& currentUser,
                                            const TSynonymEntries& entries)
{
    RequireOracle(server);
    Require(entries.Name, "Please type the synonym name.");
    Require(entries.ObjectName, "Please type the name of the referenced object.");
    // The owner PUBLIC, in any letter case, makes a public synonym, whose name takes no owner
    // prefix.
    const bool isPublic = QString::fromStdString(entries.Owner).toUpper() == "PUBLIC";
    const AnsiString synonym =
        isPublic ? "PUBLIC SYNONYM " + TObjectListStatements::TypedName(sql, entries.Name)
                 : "SYNONYM " + OwnedName(sql, currentUser, entries.Owner, entries.Name);
    return "CREATE " + synonym + " FOR " +
           OwnedName(sql, currentUser, entries.ObjectOwner, entries.ObjectName);
}

AnsiString TOracleObjectStatements::Directory(ISQL& sql, ServerType server, const AnsiString& name,
                                              const AnsiString& path)
{
    RequireOracle(server);
    Require(name, "Please type the directory name.");
    Require(path, "Please type the path of the directory.");
    // The path goes in as the dialect's string literal, not as a name.
    return "CREATE DIRECTORY " + TObjectListStatements::TypedName(sql, name) + " AS " +
           sql.StringLiteral(path);
}
