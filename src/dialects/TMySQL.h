#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "dialects/ISQL.h"

// The dialect of MySQL and MariaDB. The catalog comes from the server's SHOW statements, the
// constraints from information_schema where the server has it; the connection's current
// database plays the part of the current user. Views and stored programs exist from server
// release 5.0 on.
class TMySQL : public ISQL
{
  public:
    explicit TMySQL(std::shared_ptr<IBaseQuery> query);

    AnsiString GetTablesSQL(bool includeSystem, AnsiString owner) override;
    AnsiString GetViewsSQL(bool includeSystem, AnsiString owner) override;
    void FillTableNames(TStrings* list) override;
    void FillTables(TVirtualGridModel* grid, bool includeSystem, AnsiString owner) override;
    void FillViews(TVirtualGridModel* grid, bool includeSystem, AnsiString owner) override;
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
    void OpenUsers(std::shared_ptr<IBaseQuery> query) override;
    void FillProgramNames(TStrings* insertList, TStrings* itemList) override;
    void FillPrograms(TVirtualGridModel* grid, bool sort, bool functions, bool procedures,
                      bool triggers, bool packages, bool packageBodies) override;
    void FillAllIndexes(TVirtualGridModel* grid) override;
    void ShowTableProperties(TVirtualGridModel* grid, AnsiString table) override;
    void ShowIndexProperties(TVirtualGridModel* grid, AnsiString index) override;
    void GetSource(TStrings* lines, AnsiString name, ObjectKind kind) override;
    int GetRowCount(AnsiString table) override;
    AnsiString GetDataTypes() override;
    void DropIndex(AnsiString index, AnsiString table) override;
    // MySQL and MariaDB have no inactive trigger.
    bool CanSwitchTriggers() override { return false; }
    void Compile(AnsiString name, ObjectKind kind, AnsiString source, TStrings* messages,
                 int* errorColumn, int* errorLine) override;
    void ReadCurrentUser() override;
    void ReadVersion() override;
    void FillCompletionObjects(TStrings* insertList, TStrings* itemList) override;
    AnsiString QuoteName(AnsiString name) override;
    // MariaDB writes a literal's backslash and quote as escapes whatever the session reads.
    TSQLSyntax CatalogTextReading() const override;
    // "<=>"; FLOAT values read back as FLOAT where the server can cast to it, else left out;
    // spatial columns left out.
    void CompleteWrites(TTableWrites& writes, TDataSet& data, const TRowLocator& fields) override;
    AnsiString ColumnMatch(const TRowLocator::TColumn& column, const AnsiString& parameter,
                           bool nullSafe) override;
    AnsiString TypedMatch(const TRowLocator::TColumn& column, const AnsiString& parameter) override;
    AnsiString LocatingExpression(const TRowLocator::TColumn& column) override;
    AnsiString OrderedValue(const TRowLocator::TColumn& column,
                            const AnsiString& parameter) override;
    AnsiString RenameTableSQL(AnsiString oldName, AnsiString newName) override;
    AnsiString RenameColumnSQL(AnsiString table, AnsiString oldColumn,
                               AnsiString newColumn) override;
    AnsiString RenameIndexSQL(AnsiString table, AnsiString oldIndex, AnsiString newIndex) override;
    AnsiString ModifyColumnSQL(AnsiString table, const TColumnEdit& edit) override;

  private:
    // The words QuoteName quotes: the server's keywords where it lists them, else the
    // release's reserved words; the constructor calls it.
    void ReadReservedWords();
    bool HasViewsAndPrograms();
    // Calls take with the name of each table (or view) of the current database, in the
    // server's order.
    void ForEachListed(TableKind kind, const std::function<void(const AnsiString&)>& take);
    // Writes the tables (or views) into the list grid with their image from row `first` on.
    void FillListed(TVirtualGridModel* grid, TableKind kind, int first);
    // Whether the server has CREATE OR REPLACE for stored programs and triggers.
    bool CanReplacePrograms();
    // Whether information_schema lists constraints with their key columns and rules.
    bool HasConstraintCatalog();
    // Whether information_schema lists check constraints per table.
    bool HasCheckCatalog();
    bool IsMariaDB() const;
    // Whether CAST(... AS FLOAT) exists (MariaDB 10.4.5, MySQL 8.0.17; asked from the next
    // release on).
    bool CanCastToFloat();
    void FillCatalogConstraints(TVirtualGridModel* grid, const AnsiString& table);
    // Older servers: the primary and unique keys from the index listing.
    void FillIndexConstraints(TVirtualGridModel* grid, const AnsiString& table);
    // Opens the index rows of one table on the given query.
    void OpenIndexes(IBaseQuery& query, const AnsiString& table);
    // Calls add with the name and kind of every listed procedure, then every function.
    template <class Add> void ReadPrograms(bool functions, bool procedures, Add&& add);
    // The object's creating statement as the server keeps it; empty when there is none.
    AnsiString ExistingSource(const AnsiString& name, ObjectKind kind);
    // The statement of the table's status, its values bound on the dialect's query for the
    // next Open.
    AnsiString BoundTableStatus(const AnsiString& table);
    // Binds the browsed database as the next statement's :database.
    void BindDatabase();
    // The select list of mysql.user: every column, a password column as whether one is set;
    // empty where the server does not tell its columns.
    AnsiString UserColumns();
    // The row count of an open status row; -1 where there is none or the server keeps none.
    static int StatusRows(IBaseQuery& query);

    // The table and row count the last properties read showed, until a count takes it.
    std::optional<std::pair<AnsiString, int>> shownRows_;
};
