#pragma once

#include <vector>

#include "dialects/ISQL.h"

// The dialect of Oracle, reached through its vendor's ODBC driver. Catalog lists show the
// objects of CurrentUser (the login user, or the schema picked later); a name that comes
// with "owner." is looked up in that owner's schema. Names go into composed statements
// through QuoteName.
class TOracle : public ISQL
{
  public:
    explicit TOracle(std::shared_ptr<IBaseQuery> query);

    AnsiString GetTablesSQL(bool includeSystem, AnsiString owner) override;
    AnsiString GetViewsSQL(bool includeSystem, AnsiString owner) override;
    AnsiString GetSequencesSQL(bool includeSystem, AnsiString owner) override;
    AnsiString GetSchemasSQL() override;
    void FillSchemas(TStrings* list) override;
    AnsiString GetColumnsSQL(AnsiString table) override;
    void FillColumnNames(TStrings* insertList, TStrings* itemList, AnsiString table) override;
    void FillColumns(TVirtualGridModel* grid, AnsiString table) override;
    void FillIndexes(TVirtualGridModel* grid, AnsiString table) override;
    void FillConstraints(TVirtualGridModel* grid, AnsiString table) override;
    void FillReferences(TVirtualGridModel* grid, AnsiString table) override;
    void FillDependencies(TVirtualGridModel* grid, AnsiString table) override;
    void OpenUsers(std::shared_ptr<IBaseQuery> query) override;
    AnsiString GetProgramsSQL() override;
    void FillProgramNames(TStrings* insertList, TStrings* itemList) override;
    // Programs of the kinds asked for (nothing at all when none is), a package's procedures
    // and functions as child rows of its row.
    void FillPrograms(TVirtualGridModel* grid, bool sort, bool functions, bool procedures,
                      bool triggers, bool packages, bool packageBodies) override;
    void FillJavaObjects(TVirtualGridModel* grid, bool orderByName, bool classes, bool data,
                         bool sources, bool resources) override;
    void FillAllIndexes(TVirtualGridModel* grid) override;
    void FillAllConstraints(TVirtualGridModel* grid) override;
    // Raises when the DBA views cannot be read.
    void FillTablespaces(TVirtualGridModel* grid) override;
    void FillTypes(TVirtualGridModel* grid) override;
    void FillDirectories(TVirtualGridModel* grid) override;
    void FillSynonyms(TVirtualGridModel* grid) override;
    void FillDBLinks(TVirtualGridModel* grid) override;
    void FillJobs(TVirtualGridModel* grid) override;
    void ShowTableProperties(TVirtualGridModel* grid, AnsiString table) override;
    void ShowViewProperties(TVirtualGridModel* grid, AnsiString view) override;
    void ShowSequenceProperties(TVirtualGridModel* grid, AnsiString sequence) override;
    // The indexed (constrained) columns joined by "," in the first row.
    void ShowIndexProperties(TVirtualGridModel* grid, AnsiString index) override;
    void ShowConstraintProperties(TVirtualGridModel* grid, AnsiString constraint) override;
    void ShowTablespaceProperties(TVirtualGridModel* grid, AnsiString name) override;
    void ShowTypeProperties(TVirtualGridModel* grid, AnsiString name) override;
    void ShowDirectoryProperties(TVirtualGridModel* grid, AnsiString name) override;
    void ShowSynonymProperties(TVirtualGridModel* grid, AnsiString name) override;
    // The link's password is never read.
    void ShowDBLinkProperties(TVirtualGridModel* grid, AnsiString name) override;
    void ShowJobProperties(TVirtualGridModel* grid, AnsiString jobNumber) override;
    // The statistics' estimate; -1 when the table was never analysed or is not found.
    int GetRowCount(AnsiString table) override;
    AnsiString GetDataTypes() override;
    // The stored source under a head that makes it a statement again: stored line n is
    // line n + 1.
    void GetSource(TStrings* lines, AnsiString name, ObjectKind kind) override;
    void GetTriggerSource(TStrings* lines, AnsiString trigger) override;
    // The old name's owner is dropped: a table keeps its schema.
    AnsiString RenameTableSQL(AnsiString oldName, AnsiString newName) override;
    AnsiString RenameColumnSQL(AnsiString table, AnsiString oldColumn,
                               AnsiString newColumn) override;
    AnsiString RenameIndexSQL(AnsiString table, AnsiString oldIndex, AnsiString newIndex) override;
    void RebuildIndex(AnsiString index) override;
    // Valid, and for a trigger also enabled.
    bool IsObjectValid(AnsiString name, ObjectKind kind) override;
    // Runs the source and compiles the object; the server's error list for it decides the
    // outcome, whatever the run itself reported.
    void Compile(AnsiString name, ObjectKind kind, AnsiString source, TStrings* messages,
                 int* errorColumn, int* errorLine) override;
    // Recompiles the login user's invalid programs; one log line per program that stays
    // invalid.
    void CompileInvalid(TStrings* log) override;
    void CompileInvalidJava(TStrings* log) override;
    void ReadCurrentUser() override;
    void SetCurrentSchema(AnsiString name) override;
    // An empty version when the version view cannot be read (it needs a grant).
    void ReadVersion() override;
    // Plain names (upper-case letter first, then upper-case letters, digits, "_", "$",
    // "#", and no reserved word) stay bare; any other part of "owner.name" is quoted.
    AnsiString QuoteName(AnsiString name) override;
    AnsiString QuoteSimpleName(AnsiString name) override;
    AnsiString NewObjectName(AnsiString name) override;

  private:
    // Adds the object's error list to messages; false when it has none.
    bool ReadCompileErrors(AnsiString name, ObjectKind kind, TStrings* messages, int* errorColumn,
                           int* errorLine);
    // Runs one statement of a recompile; a server's refusal is logged, a lost session ends
    // the recompile.
    bool RunLogged(const AnsiString& sql, TStrings* log, const AnsiString& failure);
    // The owners of a listing statement as literals: CurrentUser, and SYS and SYSTEM.
    AnsiString OwnerLiterals(bool includeSystem) const;
    // A name shown in a list: "owner." in front when it belongs to another schema.
    static AnsiString ShownName(const AnsiString& owner, const AnsiString& name,
                                const AnsiString& home);
    // Opens sql with the owner and name of an "owner.name" argument bound.
    void OpenOwnedBound(const char* sql, AnsiString name);
    // Opens sql on an object list with CurrentUser bound as ":owner".
    void OpenOwnList(const AnsiString& sql);
    // A list of CurrentUser's objects: the name, and "Y" when the status is VALID.
    void FillValidityList(TVirtualGridModel* grid, const char* sql);
    // A property grid of the owner's object of that name.
    void ShowOwnedProperties(TVirtualGridModel* grid, const char* sql, AnsiString owner,
                             AnsiString name);
    // A property grid of the first row's fields, each name once; the later rows add their
    // values of the listed fields to those fields' rows, joined by ",".
    void ShowJoinedProperties(TVirtualGridModel* grid, const char* sql, AnsiString name,
                              const std::vector<AnsiString>& listed);
    void AddPackageMembers(TVirtualGridModel* grid, int row, IBaseQuery& members,
                           const AnsiString& package);
};
