#pragma once

#include <vector>

#include "core/AnsiString.h"
#include "core/access/ConnectionKinds.h"

class ISQL;
class TVirtualGridModel;

// A table as the tables window's grids show it, for the scripts made from it.
struct TScriptTable {
    struct TColumn {
        AnsiString Name;
        AnsiString Type;
        AnsiString Default;
        bool NotNull = false;
    };
    struct TConstraint {
        AnsiString Name;
        // "P", "R", "C" or "U".
        AnsiString Letter;
        // Key columns, comma-separated as listed.
        AnsiString Columns;
        AnsiString Condition;
        AnsiString ReferencedTable;
        AnsiString ReferencedColumns;
        AnsiString DeleteRule;
    };
    struct TIndex {
        AnsiString Name;
        AnsiString Columns;
        AnsiString Type;
    };
    // The table from the dialect's columns, constraints and indexes grids.
    static TScriptTable FromGrids(const AnsiString& name, TVirtualGridModel& columns,
                                  TVirtualGridModel& constraints, TVirtualGridModel& indexes,
                                  ServerType server);

    // The name as the window lists it.
    AnsiString Name;
    std::vector<TColumn> Columns;
    std::vector<TConstraint> Constraints;
    std::vector<TIndex> Indexes;
};

// The statement scripts of a table that the tables window puts on the clipboard: SELECT,
// INSERT, UPDATE, DELETE and CREATE. Every name is quoted for the server; values are
// parameters named after their columns (characters a parameter name cannot hold become "_").
// UPDATE and DELETE find their row by the primary key, else the first unique key, else by
// every column, so a script run as it stands never touches more than the row meant.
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
    // key before any reference. references: the foreign keys, else the other constraints.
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
    std::vector<AnsiString> KeyColumns() const;
    AnsiString ConstraintClause(const TScriptTable::TConstraint& constraint) const;
    // An index the table's keys create themselves: named as a constraint, or over the very
    // columns of a primary or unique key.
    bool IsKeysOwnIndex(const TScriptTable::TIndex& index) const;
    static bool IsUniqueIndex(const AnsiString& type);

    ISQL& sql_;
    ServerType server_;
    const TScriptTable& table_;
};
