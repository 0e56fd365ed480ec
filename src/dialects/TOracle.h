#pragma once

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
    // The statistics' estimate; -1 when the table was never analysed or is not found.
    int GetRowCount(AnsiString table) override;
    AnsiString GetDataTypes() override;
    void ReadCurrentUser() override;
    void SetCurrentSchema(AnsiString name) override;
    // An empty version when the version view cannot be read (it needs a grant).
    void ReadVersion() override;
    // Plain names (upper-case letter first, then upper-case letters, digits, "_", "$",
    // "#", and no reserved word) stay bare; any other part of "owner.name" is quoted.
    AnsiString QuoteName(AnsiString name) override;

  private:
    // The owners of a listing statement as literals: CurrentUser, and SYS and SYSTEM.
    AnsiString OwnerLiterals(bool includeSystem) const;
    // A name shown in a list: "owner." in front when it belongs to another schema.
    static AnsiString ShownName(const AnsiString& owner, const AnsiString& name,
                                const AnsiString& home);
    // Opens sql with the owner and name of an "owner.name" argument bound.
    void OpenOwnedBound(const char* sql, AnsiString name);
};
