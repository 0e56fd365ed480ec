#pragma once

#include "dialects/ISQL.h"

// The dialect of PostgreSQL (12 and later). Relations, indexes, constraints, routines,
// triggers and domains are listed for one namespace at a time, the current one, whose OID
// SchemaOid keeps as decimal text; namespaces, users and tablespaces are listed whole.
// OIDs travel as decimal text throughout: they are unsigned 32-bit values.
class TPostgreSQL : public ISQL
{
  public:
    explicit TPostgreSQL(std::shared_ptr<IBaseQuery> query);
    ~TPostgreSQL() override;

    AnsiString GetTablesSQL(bool includeSystem, AnsiString owner) override;
    AnsiString GetViewsSQL(bool includeSystem, AnsiString owner) override;
    AnsiString GetSequencesSQL(bool includeSystem, AnsiString owner) override;
    void FillInheritance(TStrings* list, AnsiString table) override;
    AnsiString GetSchemasSQL() override;
    void FillSchemas(TStrings* list) override;
    AnsiString GetColumnsSQL(AnsiString table) override;
    void FillColumnNames(TStrings* insertList, TStrings* itemList, AnsiString table) override;
    void FillOwnedColumnNames(TStrings* insertList, TStrings* itemList, AnsiString owner,
                              AnsiString table) override;
    void FillColumns(TVirtualGridModel* grid, AnsiString table) override;
    void FillIndexes(TVirtualGridModel* grid, AnsiString table) override;
    void FillConstraints(TVirtualGridModel* grid, AnsiString table) override;
    bool FillSchemaColumns(TVirtualGridModel* grid, AnsiString owner) override;
    bool FillSchemaKeys(TVirtualGridModel* grid, AnsiString owner) override;
    void FillStatistics(TVirtualGridModel* grid, AnsiString name, bool isSequence) override;
    void OpenUsers(std::shared_ptr<IBaseQuery> query) override;
    AnsiString GetProgramsSQL() override;
    void FillProgramNames(TStrings* insertList, TStrings* itemList) override;
    void FillPrograms(TVirtualGridModel* grid, bool sort, bool functions, bool procedures,
                      bool triggers, bool packages, bool packageBodies) override;
    void FillAllIndexes(TVirtualGridModel* grid) override;
    void FillAllConstraints(TVirtualGridModel* grid) override;
    void FillTablespaceNames(TStrings* list) override;
    void FillTablespaces(TVirtualGridModel* grid) override;
    void FillTypes(TVirtualGridModel* grid) override;
    void ShowTableProperties(TVirtualGridModel* grid, AnsiString table) override;
    void ShowViewProperties(TVirtualGridModel* grid, AnsiString view) override;
    void ShowSequenceProperties(TVirtualGridModel* grid, AnsiString sequence) override;
    void ShowIndexProperties(TVirtualGridModel* grid, AnsiString index) override;
    void ShowConstraintProperties(TVirtualGridModel* grid, AnsiString constraint) override;
    void ShowTablespaceProperties(TVirtualGridModel* grid, AnsiString name) override;
    void ShowTypeProperties(TVirtualGridModel* grid, AnsiString name) override;
    // Routines and triggers are named by their OIDs, as the programs list keeps them.
    void GetSource(TStrings* lines, AnsiString name, ObjectKind kind) override;
    void Compile(AnsiString name, ObjectKind kind, AnsiString source, TStrings* messages,
                 int* errorColumn, int* errorLine) override;
    AnsiString GetDataTypes() override;
    void DropProgram(AnsiString name, ObjectKind kind) override;
    // The views list holds materialized views too: each is dropped with its own statement.
    void DropTableObject(AnsiString name, TableKind kind) override;
    // The routine of the listed OID by its schema, name and argument types: an overloaded
    // name's very routine, wherever the search path points.
    AnsiString ProcedureCallName(AnsiString name, AnsiString id) override;
    // The browsed schema, quoted where it must be.
    AnsiString NewObjectOwner() override;
    AnsiString RenameTableSQL(AnsiString oldName, AnsiString newName) override;
    AnsiString RenameColumnSQL(AnsiString table, AnsiString oldColumn,
                               AnsiString newColumn) override;
    AnsiString RenameIndexSQL(AnsiString table, AnsiString oldIndex, AnsiString newIndex) override;
    AnsiString CreateSequenceSQL(AnsiString sequence) override;
    void RebuildIndex(AnsiString index) override;
    // The trigger is named by its OID, as the programs list keeps it.
    void EnableTrigger(AnsiString trigger) override;
    void DisableTrigger(AnsiString trigger) override;
    void ReadCurrentUser() override;
    void SetCurrentSchema(AnsiString name) override;
    void ReadVersion() override;
    AnsiString QuoteName(AnsiString name) override;
    AnsiString QuoteSimpleName(AnsiString name) override;
    AnsiString NewObjectName(AnsiString name) override;
    // IS NOT DISTINCT FROM; real values read back as real; json, xml, point and polygon (and
    // arrays of them), which have no "=", compared as the text the server wrote of them.
    void CompleteWrites(TTableWrites& writes, TDataSet& data, const TRowLocator& fields) override;
    AnsiString ColumnMatch(const TRowLocator::TColumn& column, const AnsiString& parameter,
                           bool nullSafe) override;
    // The name qualified by the browsed schema, each part quoted on its own: the search path
    // never decides which object a statement acts on. A "." inside the name stays in it.
    AnsiString SchemaObjectName(AnsiString name) override;

    // Sets PrettyArg from what the server offers; the constructor calls it once.
    void ProbePrettyExpr();
    // Takes the server's own keywords as the words QuoteName quotes; the constructor calls it.
    void ReadReservedWords();
    // The OID of the relation of that name in the current namespace, "0" when there is none.
    AnsiString GetRelationOid(AnsiString name);
    // Heads of the statements that several operations complete with their own condition.
    // The domain and trigger heads filter by the namespace bound as ":schemaoid" (the
    // trigger head also by the owner bound as ":currentuser").
    AnsiString GetDomainBaseSQL();
    AnsiString GetIndexBaseSQL();
    AnsiString GetConstraintBaseSQL();
    AnsiString GetFunctionBaseSQL();
    AnsiString GetTriggerBaseSQL();
    // The names of the relation's columns numbered in keyArray ("{3,1}"), joined by ", ".
    AnsiString GetKeyColumnNames(AnsiString relationOid, AnsiString keyArray);
    // The type names of an argument-type vector ("23 25"), joined by ", ".
    AnsiString GetArgTypeNames(AnsiString argTypeOids);

    // ", true" when pg_get_expr can pretty-print; the last argument of its calls.
    AnsiString PrettyArg;

  private:
    // Opens the columns of the current namespace's relation of that name, bound as values.
    void OpenColumns(const AnsiString& table);
    // The completion items of the columns the catalog query stands on.
    void WriteColumnNames(TStrings* insertList, TStrings* itemList);
    AnsiString CurrentSchemaName();
    AnsiString QualifiedName(const AnsiString& schema, const AnsiString& name);
    void AddIndexColumnsRow(TVirtualGridModel* grid, const AnsiString& indexOid);
    AnsiString IndexColumnNames(IBaseQuery& query, const AnsiString& indexOid);
    AnsiString ArgumentList(IBaseQuery& row);
    AnsiString TriggerSourceText(const AnsiString& definition);
    AnsiString DropTriggerSQL(const AnsiString& oid);
    // Opens the trigger's quoted name and table name; false when there is no such trigger.
    bool FindTrigger(const AnsiString& oid);
    void SwitchTrigger(const AnsiString& oid, const AnsiString& state);

    // The browsed namespace's name and the SchemaOid it was read for.
    AnsiString schemaName_;
    AnsiString schemaNameOid_;
};

// A column's type text: the name, "[]" for an array, then the size the modifier gives.
AnsiString FormatPgType(AnsiString typeName, bool isArray, int typmod);
