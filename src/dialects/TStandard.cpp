/*
 * Implements the ODBC dialect. GetTableNames takes table names from the driver's listing and
 * records in qualified_ how each shown "schema.table" splits; QuoteName reads that record back, so
 * a qualified name is quoted in parts only after a listing that showed it. Column details come
 * from opening an empty result of the table, with each field definition mapped through KindCode
 * and DataSize to a kind name and a byte size. Views and sequences stay empty, and the current
 * user is always blank.
 */
#include "dialects/TStandard.h"

#include <string>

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

// The names of the data layer's field kinds, by its codes of them.
constexpr const char* KindNames[] = {
    "Unknown",    "String",     "Smallint", "Integer",     "Word",      "Boolean",
    "Float",      "Currency",   "BCD",      "Date",        "Time",      "DateTime",
    "Bytes",      "VarBytes",   "AutoInc",  "Blob",        "Memo",      "Graphic",
    "FmtMemo",    "ParadoxOle", "DBaseOle", "TypedBinary", "Cursor",    "FixedChar",
    "WideString", "LargeInt",   "ADT",      "Array",       "Reference", "DataSet",
    "OraBlob",    "OraClob",    "Variant",  "Interface",   "IDispatch", "Guid"};

// Each value is the index of its name in KindNames, e.g. kcFixedChar 23 names "FixedChar", so
// codes and array positions must change together.
enum TKindCode {
    kcUnknown = 0,
    kcString = 1,
    kcSmallint = 2,
    kcInteger = 3,
    kcWord = 4,
    kcBoolean = 5,
    kcFloat = 6,
    kcCurrency = 7,
    kcBCD = 8,
    kcDate = 9,
    kcTime = 10,
    kcDateTime = 11,
    kcBytes = 12,
    kcVarBytes = 13,
    kcAutoInc = 14,
    kcBlob = 15,
    kcMemo = 16,
    kcFixedChar = 23,
    kcWideString = 24,
    kcLargeInt = 25,
    kcGuid = 35
};

// A kind other than Plain decides before the data type does. A data type with no case here, under
// a Plain kind, becomes kcUnknown and shows as "Unknown (0)".
TKindCode KindCode(TFieldType type, TFieldKind kind)
{
    switch (kind) {
    case TFieldKind::FixedChar:
        return kcFixedChar;
    case TFieldKind::WideString:
        return kcWideString;
    case TFieldKind::Guid:
        return kcGuid;
    case TFieldKind::Bytes:
        return kcBytes;
    case TFieldKind::VarBytes:
        return kcVarBytes;
    case TFieldKind::Plain:
        break;
    }
    switch (type) {
    case ftString:
        return kcString;
    case ftMemo:
        return kcMemo;
    case ftSmallint:
        return kcSmallint;
    case ftInteger:
        return kcInteger;
    case ftLargeint:
        return kcLargeInt;
    case ftBoolean:
        return kcBoolean;
    case ftFloat:
        return kcFloat;
    case ftBCD:
        return kcBCD;
    case ftDate:
        return kcDate;
    case ftTime:
        return kcTime;
    case ftDateTime:
        return kcDateTime;
    case ftBlob:
        return kcBlob;
    default:
        return kcUnknown;
    }
}

// The size the data layer gives a field's value: a text its declared size and a terminator, a
// binary of limited length its size and a length word, a wide string (held by reference) that
// reference's size, and each other kind its value's bytes; what is kept aside (blobs, memos)
// nothing.
int DataSize(TKindCode code, int declared)
{
    // A string of declared size 20 gives 21 and a VarBytes of 16 gives 18; blobs and memos fall to
    // the default and report 0.
    switch (code) {
    case kcString:
    case kcFixedChar:
    case kcGuid:
        return declared + 1;
    case kcVarBytes:
        return declared + 2;
    case kcBytes:
        return declared;
    case kcSmallint:
    case kcWord:
    case kcBoolean:
        return 2;
    case kcInteger:
    case kcAutoInc:
    case kcDate:
    case kcTime:
    case kcWideString:
        return 4;
    case kcFloat:
    case kcCurrency:
    case kcDateTime:
    case kcLargeInt:
        return 8;
    case kcBCD:
        return 34;
    default:
        return 0;
    }
}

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
    // Only names the last listing recorded split at the dot: "dbo.Orders" listed from schema dbo
    // becomes two quoted parts joined by ".", while an unlisted "a.b" is quoted whole as one
    // identifier, dot included.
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
    // A connection of another type returns before either the list or qualified_ is touched.
    if (Connection->GetConnectionType() != ctype::ODBC)
        return;
    const auto names =
        Connection->GetConnection()->GetComponent()->Client().TableNames(includeSystem);
    list->Clear();
    // qualified_ is rebuilt on each listing, so a name from an earlier listing no longer splits
    // once a later listing omits it. A name with an empty schema is added bare and is never
    // recorded.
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
    // The names go through a local list because GetTableNames clears its target; here they are
    // appended to whatever the list already holds.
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
    // Both lists get the same names. The second call lists again and rebuilds qualified_ with the
    // same content.
    GetTableNames(insertList, false, Connection->GetConnection()->GetDatabaseName());
    GetTableNames(itemList, false, Connection->GetConnection()->GetDatabaseName());
}

// Columns

AnsiString TStandard::FieldTypeText(const TFieldDef& def)
{
    // A plain ftString field of size 20 gives "String (21)".
    const TKindCode code = KindCode(def.DataType, def.Kind);
    return AnsiString(KindNames[code]) + " (" + std::to_string(DataSize(code, def.Size)) + ")";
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
        const AnsiString type = FieldTypeText(defs.Items(i));
        const AnsiString upper = UpperCase(type);
        // "FixedChar (11)" contains CHAR and shows green; a type text with neither CHAR nor TEXT
        // shows navy.
        const bool text =
            upper.find("CHAR") != AnsiString::npos || upper.find("TEXT") != AnsiString::npos;
        const AnsiString name = Trimmed(defs.Items(i).Name);
        // Per field, in the same order, the item list gets the completion markup with the type
        // text and the insert list gets the bare trimmed name.
        itemList->Add(name + "\\column{}\\color" + (text ? "{clGreen}" : "{clNavy}") + type);
        insertList->Add(name);
    }
}

void TStandard::FillColumns(TVirtualGridModel* grid, AnsiString table)
{
    // Because the open comes before Lock, a failing open leaves the grid as it was and unlocked.
    OpenColumns(table);
    grid->Lock();
    const TScopeExit unlocking([grid] { grid->Unlock(); });
    grid->Clear();
    const TFieldDefs& defs = *Query->GetFieldDefs();
    for (int i = 0; i < defs.Count(); ++i) {
        const TFieldDef& def = defs.Items(i);
        grid->SetCells(0, i, Trimmed(def.Name));
        grid->SetCells(1, i, FieldTypeText(def));
        grid->SetCells(2, i, def.Required ? "1" : "0");
        grid->SetChecked(i, def.Required);
    }
}
