#include "dialects/TStandard.h"

#include <algorithm>
#include <cctype>

#include "core/TScopeExit.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/data/TFieldDefs.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStrings.h"
#include "core/text/TextRoutines.h"
#include "dialects/CatalogText.h"
#include "dialects/IdentifierQuoting.h"

namespace
{

// The type names and the value sizes the data layer gives each field type; a character
// field takes its declared size and a terminator.
struct TTypeName {
    TFieldType Type;
    const char* Name;
    int Bytes; // -1: the declared size + 1
};

constexpr TTypeName TypeNames[] = {
    {ftUnknown, "Unknown", 0},   {ftString, "String", -1},  {ftMemo, "Memo", 0},
    {ftSmallint, "Smallint", 2}, {ftInteger, "Integer", 4}, {ftLargeint, "LargeInt", 8},
    {ftBoolean, "Boolean", 2},   {ftFloat, "Float", 8},     {ftBCD, "BCD", 34},
    {ftDate, "Date", 4},         {ftTime, "Time", 4},       {ftDateTime, "DateTime", 8},
    {ftBlob, "Blob", 0}};

} // namespace

TStandard::TStandard(std::shared_ptr<IBaseQuery> query) : ISQL(std::move(query))
{
    Init();
}

TStandard::~TStandard() = default;

void TStandard::ReadCurrentUser()
{
    CurrentUser.clear();
}

AnsiString TStandard::GetDataTypes()
{
    return "Blob\nMemo\nGraphic\n";
}

AnsiString TStandard::QuoteName(AnsiString name)
{
    const auto listed = qualified_.find(name);
    if (listed == qualified_.end())
        return QuoteSimpleName(name);
    return QuoteSimpleName(listed->second.first) + "." + QuoteSimpleName(listed->second.second);
}

AnsiString TStandard::QuoteSimpleName(AnsiString name)
{
    return QuoteIdentifier(name, IdentifierCase::AsTyped, '"', '"', ReservedWords);
}

// Tables

void TStandard::GetTableNames(TStrings* list, bool includeSystem, AnsiString)
{
    if (Connection->GetConnectionType() != ctype::ODBC)
        return;
    const auto names =
        Connection->GetConnection()->GetComponent()->Client().TableNames(includeSystem);
    list->Clear();
    qualified_.clear();
    for (const auto& [schema, name] : names) {
        if (schema.empty()) {
            list->Add(name);
            continue;
        }
        const AnsiString text = schema + "." + name;
        qualified_[text] = {schema, name};
        list->Add(text);
    }
}

void TStandard::FillTableNames(TStrings* list)
{
    TStrings names;
    GetTableNames(&names, false, Connection->GetConnection()->GetDatabaseName());
    for (const AnsiString& name : names)
        list->Add(name);
}

void TStandard::FillTables(TVirtualGridModel* grid, bool includeSystem, AnsiString)
{
    TStrings names;
    GetTableNames(&names, includeSystem, Connection->GetConnection()->GetDatabaseName());
    for (int row = 0; row < names.Count(); ++row) {
        grid->SetCells(0, row, names[row]);
        grid->SetImage(row, tkTable);
    }
}

void TStandard::FillViews(TVirtualGridModel*, bool, AnsiString) {}
void TStandard::FillSequences(TVirtualGridModel*, bool, AnsiString) {}

void TStandard::FillCompletionObjects(TStrings* insertList, TStrings* itemList)
{
    GetTableNames(insertList, false, Connection->GetConnection()->GetDatabaseName());
    GetTableNames(itemList, false, Connection->GetConnection()->GetDatabaseName());
}

// Columns

AnsiString TStandard::FieldTypeText(TFieldType type, int size)
{
    const auto* entry = std::find_if(std::begin(TypeNames), std::end(TypeNames),
                                     [&](const TTypeName& name) { return name.Type == type; });
    if (entry == std::end(TypeNames))
        entry = std::begin(TypeNames);
    const int bytes = entry->Bytes < 0 ? size + 1 : entry->Bytes;
    return AnsiString(entry->Name) + " (" + std::to_string(bytes) + ")";
}

void TStandard::OpenColumns(const AnsiString& table)
{
    // A condition no row meets: a table of millions of rows describes itself at once.
    Query->Open("SELECT * from " + QuoteName(table) + " WHERE 1=0");
}

void TStandard::FillColumnNames(TStrings* insertList, TStrings* itemList, AnsiString table)
{
    OpenColumns(table);
    insertList->Clear();
    itemList->Clear();
    const TFieldDefs& defs = *Query->GetFieldDefs();
    for (int i = 0; i < defs.Count(); ++i) {
        const AnsiString type = FieldTypeText(defs.Items(i).DataType, defs.Items(i).Size);
        const AnsiString upper = UpperCase(type);
        const bool text =
            upper.find("CHAR") != AnsiString::npos || upper.find("TEXT") != AnsiString::npos;
        const AnsiString name = Trimmed(defs.Items(i).Name);
        itemList->Add(name + "\\column{}\\color" + (text ? "{clGreen}" : "{clNavy}") + type);
        insertList->Add(name);
    }
}

void TStandard::FillColumns(TVirtualGridModel* grid, AnsiString table)
{
    OpenColumns(table);
    grid->Lock();
    const TScopeExit unlocking([grid] { grid->Unlock(); });
    grid->Clear();
    const TFieldDefs& defs = *Query->GetFieldDefs();
    for (int i = 0; i < defs.Count(); ++i) {
        const TFieldDef& def = defs.Items(i);
        grid->SetCells(0, i, Trimmed(def.Name));
        grid->SetCells(1, i, FieldTypeText(def.DataType, def.Size));
        grid->SetCells(2, i, def.Required ? "1" : "0");
        grid->SetChecked(i, def.Required);
    }
}
