#pragma once

#include <initializer_list>

#include "dialects/ISQL.h"

// The dialect of Microsoft SQL Server (2005 and later), reading the sys.* catalog views.
// Tables are listed as schema.table; an index of the whole database is named
// schema.table.index, for index names are unique only within their table.
class TMsSQL : public ISQL
{
  public:
    explicit TMsSQL(std::shared_ptr<IBaseQuery> query);

    AnsiString GetTablesSQL(bool includeSystem, AnsiString owner) override;
    AnsiString GetViewsSQL(bool includeSystem, AnsiString owner) override;
    AnsiString GetSequencesSQL(bool includeSystem, AnsiString owner) override;
    void FillTableNames(TStrings* list) override;
    void FillTables(TVirtualGridModel* grid, bool includeSystem, AnsiString owner) override;
    void FillViews(TVirtualGridModel* grid, bool includeSystem, AnsiString owner) override;
    AnsiString GetSchemasSQL() override;
    void FillSchemas(TStrings* list) override;
    AnsiString GetColumnsSQL(AnsiString table) override;
    void FillColumnNames(TStrings* insertList, TStrings* itemList, AnsiString table) override;
    void FillColumns(TVirtualGridModel* grid, AnsiString table) override;
    void FillIndexes(TVirtualGridModel* grid, AnsiString table) override;
    void FillConstraints(TVirtualGridModel* grid, AnsiString table) override;
    void OpenUsers(std::shared_ptr<IBaseQuery> query) override;
    AnsiString GetProgramsSQL() override;
    void FillProgramNames(TStrings* insertList, TStrings* itemList) override;
    void FillPrograms(TVirtualGridModel* grid, bool sort, bool functions, bool procedures,
                      bool triggers, bool packages, bool packageBodies) override;
    void FillAllIndexes(TVirtualGridModel* grid) override;
    void FillAllConstraints(TVirtualGridModel* grid) override;
    void ShowTableProperties(TVirtualGridModel* grid, AnsiString table) override;
    void ShowViewProperties(TVirtualGridModel* grid, AnsiString view) override;
    // The index as the indexes window lists it: schema.table.index.
    void ShowIndexProperties(TVirtualGridModel* grid, AnsiString index) override;
    void ShowConstraintProperties(TVirtualGridModel* grid, AnsiString constraint) override;
    void GetSource(TStrings* lines, AnsiString name, ObjectKind kind) override;
    int GetRowCount(AnsiString table) override;
    AnsiString GetDataTypes() override;
    void DropProgram(AnsiString name, ObjectKind kind) override;
    void DropIndex(AnsiString index, AnsiString table) override;
    // A trigger is switched on its table (DISABLE TRIGGER t ON table); one not in force counts
    // as not valid.
    void EnableTrigger(AnsiString trigger) override;
    void DisableTrigger(AnsiString trigger) override;
    bool IsObjectValid(AnsiString name, ObjectKind kind) override;
    AnsiString RenameTableSQL(AnsiString oldName, AnsiString newName) override;
    AnsiString RenameColumnSQL(AnsiString table, AnsiString oldColumn,
                               AnsiString newColumn) override;
    AnsiString RenameIndexSQL(AnsiString table, AnsiString oldIndex, AnsiString newIndex) override;
    AnsiString RenameObjectSQL(AnsiString parent, AnsiString oldName, AnsiString newName) override;
    // Runs the source, as ALTER when the program exists; errors reach the caller.
    void Compile(AnsiString name, ObjectKind kind, AnsiString source, TStrings* messages,
                 int* errorColumn, int* errorLine) override;
    void ReadCurrentUser() override;
    void ReadVersion() override;
    AnsiString QuoteName(AnsiString name) override;
    AnsiString QuoteSimpleName(AnsiString name) override;

    // The type text of the catalog query's current column row, with its size where the type
    // takes one.
    AnsiString ColumnTypeText();

  private:
    // The name as OBJECT_ID reads it: bracket-quoted where not plain; empty (bound as NULL,
    // matching nothing) for no name.
    AnsiString LookupName(const AnsiString& name);
    // Opens the table's columns on the catalog query.
    void OpenColumns(const AnsiString& table);
    void FillListedObjects(TVirtualGridModel* grid, const AnsiString& sql, int first, int image);
    AnsiString ProgramsSQL(const AnsiString& types, const AnsiString& tail);
    // Opens the trigger the programs list shows by that name; false when there is none.
    bool FindTrigger(const AnsiString& trigger);
    void SwitchTrigger(const AnsiString& trigger, const char* state);
    // Shows the first row's fields as name/value rows; later rows add their value of each
    // listed field to that field's row.
    void ShowRowsAsProperties(TVirtualGridModel* grid, const AnsiString& sql,
                              std::initializer_list<const char*> listedFields);
};
