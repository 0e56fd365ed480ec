#pragma once

#include <vector>

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"

class ISQL;
class TVirtualGrid;

// Which detail tabs of the tables window show for a row of the tables list.
struct TDetailTabs {
    bool Columns = false;
    bool Indexes = false;
    bool Constraints = false;
    bool References = false;
    bool Others = false;
    bool Statistics = false;
    bool Info = true;

    bool operator==(const TDetailTabs&) const = default;
};

// One column of the columns grid as the data grid's SELECT needs it.
struct TGridColumn {
    AnsiString Name;
    AnsiString Type;
};

// The tables window's decisions, kept apart from its widgets: which names the per-table
// operations get, which tabs show, the data grid's SELECT, the constraints grid's texts and
// images and the key images of the columns grid.
class TTablesRules
{
  public:
    // Oracle, DB2, PostgreSQL and Firebird/InterBase list sequences.
    static bool HasSequences(ServerType server);
    // The row's column the per-table operations take: owner.name on Oracle, else the name.
    static int CurrentTableColumn(ServerType server);
    // A row of image 2 on a server with sequences.
    static bool IsSequenceRow(ServerType server, int image);
    // The tabs of a list row of that kind (TableKind); every tab shown is filled for the row.
    static TDetailTabs TabsFor(ServerType server, int kind);
    // The row's column whose text the Info grid is filled for: owner.name on SQL Server, the
    // name without its schema on DB2 (whose column 0 holds schema.name).
    static int InfoNameColumn(ServerType server);
    // The data grid's table name is typed text "owner.name" on Oracle; elsewhere it is the
    // listed name alone, which the dialect places in the browsed schema.
    static bool DataNameQualified(ServerType server);

    // The table name for a statement of the window: each part of "owner.name" quoted as its
    // own identifier when the name is qualified, else the name as one object of the browsed
    // schema.
    static AnsiString QuotedTableName(ISQL& sql, const AnsiString& name, bool qualified);
    // The data grid's SELECT of the table, its name (and where listed, its columns) quoted;
    // the locating expressions follow the columns.
    static AnsiString DataGridSelect(ISQL& sql, ServerType server, ConnectionType connection,
                                     const AnsiString& dataName, bool qualified,
                                     const std::vector<TGridColumn>& columns,
                                     const AnsiString& hiddenColumn,
                                     const std::vector<AnsiString>& locating = {});

    // Column 1 of the constraints grid from a row's cells: the reference, the condition, or
    // the constrained columns.
    static AnsiString ConstraintColumnText(TVirtualGrid& constraints, int row);
    // The picture of a constraint type letter; -1 for a letter without one.
    static int ConstraintImage(const AnsiString& letter);
    // A constraint the server does not hold the rows to: cell 10 reads "N" (disabled, or
    // not validated for the rows already there).
    static bool ConstraintDisabled(TVirtualGrid& constraints, int row);
    // The cell of an indexes grid row where the dialects whose status column shows something
    // else (a tablespace, a comment) mark an index the server does not use.
    static constexpr int IndexStateCell = 4;
    // An index the server does not use: its status reads "INVALID" or Oracle's "UNUSABLE",
    // or its state cell reads "INVALID".
    static bool IndexUnusable(TVirtualGrid& indexes, int row);
    // The cell of a columns grid row that a shown column reads and edits: the comment lives in
    // cell 5 behind the fifth column ("Comment"); the others show their own cell.
    static int ColumnCell(int shownColumn);
    // The images of the columns named by primary and foreign keys: 1 primary, 2 foreign, 3
    // named by more than one, 0 none. Every column's image is set afresh, so keys read again
    // after a change give the right pictures whatever the grid showed before.
    static void SetKeyImages(TVirtualGrid& constraints, TVirtualGrid& columns);
};
