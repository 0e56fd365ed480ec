#pragma once

#include "core/settings/ConnectionKinds.h"

// What the tables window's object actions can act on at the moment.
struct TTablesSelection {
    ServerType Server = stype::None;
    // The list's focused row's image; -1 with no focused row.
    int Image = -1;
    bool ColumnsListed = false;
    // The dialect has a statement that renames a column, a table, an index.
    bool CanRenameColumn = false;
    bool CanRenameTable = false;
    bool CanRenameIndex = false;
};

// Which of the tables window's object actions show and which are enabled, per server and
// selection, kept apart from the widgets.
class TTablesActionRules
{
  public:
    static bool TableSelected(const TTablesSelection& s) { return s.Image == 0; }
    static bool ShowsOracleActions(ServerType server) { return server == stype::Oracle; }
    static bool ShowsVacuum(ServerType server) { return server == stype::PostgreSQL; }
    static bool ShowsRecompile(ServerType server) { return server == stype::MSSQL; }
    static bool DropColumnEnabled(const TTablesSelection& s)
    {
        return TableSelected(s) && s.ColumnsListed;
    }
    static bool RenameColumnEnabled(const TTablesSelection& s)
    {
        return TableSelected(s) && s.CanRenameColumn;
    }
    static bool RenameTableEnabled(const TTablesSelection& s)
    {
        return TableSelected(s) && s.CanRenameTable;
    }
    static bool RenameIndexEnabled(const TTablesSelection& s) { return s.CanRenameIndex; }
    // Anything but a sequence, also with no focused row.
    static bool SelectScriptEnabled(const TTablesSelection& s) { return s.Image != 2; }
};
