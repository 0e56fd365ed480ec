#pragma once

#include <map>
#include <utility>

#include "core/data/TFieldDef.h"
#include "dialects/ISQL.h"

// The dialect of any other server reached through an ODBC data source: it knows no catalog
// tables, so its tables come from the driver's own table listing and a table's columns from
// the result description of a query on it; it lists no views, sequences or indexes.
class TStandard : public ISQL
{
  public:
    explicit TStandard(std::shared_ptr<IBaseQuery> query);
    ~TStandard() override;

    void FillTableNames(TStrings* list) override;
    void FillTables(TVirtualGridModel* grid, bool includeSystem, AnsiString owner) override;
    void FillViews(TVirtualGridModel* grid, bool includeSystem, AnsiString owner) override;
    void FillSequences(TVirtualGridModel* grid, bool includeSystem, AnsiString owner) override;
    void FillColumnNames(TStrings* insertList, TStrings* itemList, AnsiString table) override;
    void FillColumns(TVirtualGridModel* grid, AnsiString table) override;
    AnsiString GetDataTypes() override;
    void ReadCurrentUser() override;
    void FillCompletionObjects(TStrings* insertList, TStrings* itemList) override;
    // A listed "schema.table" quotes each part; any other name is one identifier.
    AnsiString QuoteName(AnsiString name) override;
    AnsiString QuoteSimpleName(AnsiString name) override;

    // Replaces the list's lines with the tables of the connection's data source ("schema."
    // before a name where the source reports schemas); a connection of another type leaves
    // the list as it is.
    virtual void GetTableNames(TStrings* list, bool includeSystem, AnsiString databaseName);

    // "String (21)", "FixedChar (11)", "VarBytes (18)": the name of the field the column makes
    // and the bytes its value takes.
    static AnsiString FieldTypeText(const TFieldDef& def);

  private:
    // Opens the table's result description: no row is read to learn it.
    void OpenColumns(const AnsiString& table);

    // The schema and the name of every "schema.table" the last listing showed.
    std::map<AnsiString, std::pair<AnsiString, AnsiString>> qualified_;
};
