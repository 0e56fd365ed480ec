#pragma once

#include "dialects/ISQL.h"

// The dialect of IBM DB2: it reads the SYSCAT views and names every object by its schema and
// its name; the lists leave out the system schemas.
class TDB2 : public ISQL
{
  public:
    explicit TDB2(std::shared_ptr<IBaseQuery> query);
    ~TDB2() override;

    AnsiString GetTablesSQL(bool includeSystem, AnsiString owner) override;
    AnsiString GetViewsSQL(bool includeSystem, AnsiString owner) override;
    AnsiString GetSequencesSQL(bool includeSystem, AnsiString owner) override;
    void FillTables(TVirtualGridModel* grid, bool includeSystem, AnsiString owner) override;
    void FillViews(TVirtualGridModel* grid, bool includeSystem, AnsiString owner) override;
    void FillSequences(TVirtualGridModel* grid, bool includeSystem, AnsiString owner) override;
    AnsiString GetColumnsSQL(AnsiString table) override;
    void FillColumnNames(TStrings* insertList, TStrings* itemList, AnsiString table) override;
    void FillColumns(TVirtualGridModel* grid, AnsiString table) override;
    void FillIndexes(TVirtualGridModel* grid, AnsiString table) override;
    void FillConstraints(TVirtualGridModel* grid, AnsiString table) override;
    void FillReferences(TVirtualGridModel* grid, AnsiString table) override;
    void OpenUsers(std::shared_ptr<IBaseQuery> query) override;
    AnsiString GetProgramsSQL() override;
    void FillProgramNames(TStrings* insertList, TStrings* itemList) override;
    void FillPrograms(TVirtualGridModel* grid, bool sort, bool functions, bool procedures,
                      bool triggers, bool packages, bool packageBodies) override;
    void FillAllIndexes(TVirtualGridModel* grid) override;
    void FillAllConstraints(TVirtualGridModel* grid) override;
    void FillTablespaces(TVirtualGridModel* grid) override;
    void FillSynonyms(TVirtualGridModel* grid) override;
    void ShowTableProperties(TVirtualGridModel* grid, AnsiString table) override;
    void ShowViewProperties(TVirtualGridModel* grid, AnsiString view) override;
    void ShowSequenceProperties(TVirtualGridModel* grid, AnsiString sequence) override;
    void ShowIndexProperties(TVirtualGridModel* grid, AnsiString index) override;
    void ShowConstraintProperties(TVirtualGridModel* grid, AnsiString constraint) override;
    void ShowTablespaceProperties(TVirtualGridModel* grid, AnsiString name) override;
    void ShowSynonymProperties(TVirtualGridModel* grid, AnsiString name) override;
    void GetSource(TStrings* lines, AnsiString name, ObjectKind kind) override;
    AnsiString GetDataTypes() override;
    AnsiString RenameTableSQL(AnsiString oldName, AnsiString newName) override;
    void ReadCurrentUser() override;
    void ReadVersion() override;
    // DB2 has no statement that switches a trigger off: one is dropped or kept.
    bool CanSwitchTriggers() override { return false; }
    AnsiString QuoteName(AnsiString name) override;
    AnsiString QuoteSimpleName(AnsiString name) override;
    AnsiString NewObjectName(AnsiString name) override;
    // A listed name (schema "." name, the name quoted where the list quotes it) with each
    // part quoted for the server.
    AnsiString SchemaObjectName(AnsiString name) override;

    // Cuts "schema.name" at the first "." and leaves the name (unquoted when the list quoted
    // it) in name; returns the schema, CurrentUser without a dot.
    AnsiString SplitSchemaName(AnsiString& name);
    // An index's stored column list ("+A+B-C") as "A, B-C"; any other text as stored.
    static AnsiString KeyColumnsText(const AnsiString& text);
    AnsiString GetRoutinesSQL(bool procedures, bool functions);
    AnsiString GetTriggersSQL();

  private:
    // "TYPE (LENGTH[.SCALE])" of the column row the catalog query stands on; the built-in
    // exact and date types alone.
    AnsiString ColumnTypeText();
    void OpenColumns(AnsiString table);
    // Writes a listing's rows ("sSchema", "sName") after `first`, the name quoted when asked.
    void FillSchemaRows(TVirtualGridModel* grid, const AnsiString& sql, int first, int image,
                        bool quoted);
    // The statement with the schema and the name of the text written in, as the property
    // grids take it.
    AnsiString WithSchemaAndName(const char* sql, AnsiString text);
};
