#pragma once

#include <vector>

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"
#include "dialects/TScriptTable.h"

class ISQL;

// The statement scripts of a table that the tables window puts on the clipboard: SELECT,
// INSERT, UPDATE, DELETE and CREATE. A script goes elsewhere (the clipboard, the structure
// export's file): its literals read as a session with the server's default settings reads
// them, whatever the settings of the session the catalog was read on. Every name is quoted
// for the server; values are parameters named after their columns (characters a parameter
// name cannot hold become "_").
// UPDATE and DELETE find their row as the grid's own statements do (TRowLocator): by the
// primary key, else a unique key whose columns cannot be NULL, else by every comparable
// column, NULL-safe.
class TTableScripts
{
  public:
    TTableScripts(ISQL& sql, ServerType server, const TScriptTable& table);

    AnsiString Select() const;
    AnsiString Insert() const;
    AnsiString Update() const;
    AnsiString Delete() const;
    // CREATE TABLE, then its keys and checks, its references and its indexes.
    AnsiString Create() const;
    // The parts of Create apart, for scripts that put every table before any key and every
    // key before any reference. references: the foreign keys, else the other constraints
    // (and, for MySQL, its auto-increment columns, which the server takes only once keyed).
    AnsiString CreateTable() const;
    std::vector<AnsiString> ConstraintStatements(bool references) const;
    std::vector<AnsiString> IndexStatements() const;

    static AnsiString ParameterName(const AnsiString& column);

  private:
    AnsiString Table() const;
    AnsiString Column(const AnsiString& name) const;
    // A listed "a,b" column list with each name quoted, joined by ", ".
    AnsiString ColumnList(const AnsiString& listed) const;
    AnsiString KeyCondition() const;
    AnsiString ConstraintName(const TScriptTable::TConstraint& constraint) const;
    AnsiString ColumnType(const AnsiString& listed) const;
    AnsiString DefaultClause(const TScriptTable::TColumn& column) const;
    // An expression of the catalog with its literals written for the server's defaults.
    AnsiString ForScript(const AnsiString& expression) const;
    AnsiString ColumnDefinition(const TScriptTable::TColumn& column, bool identity) const;
    std::vector<AnsiString> AutoIncrementStatements() const;
    AnsiString ConstraintClause(const TScriptTable::TConstraint& constraint) const;
    // One column of an index as the dialects list it: a name of the table, with " DESC" after
    // it where the index keeps the column in descending order.
    struct TIndexColumn {
        AnsiString Name;
        bool Descending = false;
    };
    std::vector<TIndexColumn> IndexColumns(const AnsiString& listed) const;
    AnsiString IndexStatement(const TScriptTable::TIndex& index) const;
    // An index the table's keys create themselves: named as a constraint, or over the very
    // columns of a primary or unique key.
    bool IsKeysOwnIndex(const TScriptTable::TIndex& index) const;
    static bool IsUniqueIndex(const AnsiString& type);

    ISQL& sql_;
    ServerType server_;
    const TScriptTable& table_;
};
