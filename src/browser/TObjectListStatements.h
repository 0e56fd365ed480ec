#pragma once

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"

class ISQL;

// The kinds of catalog object the object-list windows show.
enum class TListedKind { Index, Constraint, Synonym, Tablespace, DBLink, Directory, Domain, Job };

// One row of an object list: its name as listed and, where the server names the object only
// through its table, that table.
struct TListedObject {
    AnsiString Name;
    AnsiString Table;
};

// The statements the object-list windows send for their drop and rename commands, in the form
// each server takes for each kind: a constraint goes through its table, an Oracle link is a
// DATABASE LINK, an Oracle object type a TYPE, and a MySQL index is named with its table. Names
// are quoted for the server.
class TObjectListStatements
{
  public:
    // "Are you sure you want to drop the \n" + kind + " " + name + "?"
    static AnsiString DropQuestion(const AnsiString& kindWord, const AnsiString& name);
    static AnsiString DropSQL(ISQL& sql, ServerType server, TListedKind kind,
                              const TListedObject& object);
    // Empty where the server cannot rename that kind.
    static AnsiString RenameSQL(ISQL& sql, ServerType server, TListedKind kind,
                                const TListedObject& object, const AnsiString& newName);
    static bool CanRename(ServerType server, TListedKind kind);
    // "Are you sure you want to remove the \n" + "job " + number + "?"
    static AnsiString RemoveJobQuestion(const AnsiString& number);
    // The job package's run call for a listed job; a number that is not all digits raises,
    // so nothing but the number reaches the call.
    static AnsiString RunJobSQL(const AnsiString& number);
    // A name the user typed: bare where it can stand so, so the server folds it as in any
    // statement typed by hand; anything else quoted, so no name can add to the statement.
    static AnsiString TypedName(ISQL& sql, const AnsiString& name);
    // The statement that finds the table a listed constraint belongs to (one row, one field;
    // parameters :name, :schemaoid and :owner); null where the list row carries the table in
    // its second column (SQL Server) or the server lists no constraints.
    static const char* ConstraintTableSQL(ServerType server);
    // MySQL and SQL Server list an index as "table.index" with the table beside it: the row's
    // object with its table split off.
    static TListedObject ListedIndex(ServerType server, const AnsiString& listed,
                                     const AnsiString& table);
};
