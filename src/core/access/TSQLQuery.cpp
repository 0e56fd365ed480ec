#include "core/access/TSQLQuery.h"

#include <algorithm>
#include <string>

#include "core/EDatabaseError.h"
#include "core/access/TCustomConnection.h"
#include "core/data/TSQLParamParser.h"
#include "core/text/TextRoutines.h"

namespace
{

// A program unit's source is sent as it is: its colons are no parameters.
bool HasParameters(const AnsiString& sql, TSQLSyntax syntax)
{
    return !IsProgramUnitDDL(sql, syntax);
}

TBoundSQL BindStatement(const AnsiString& sql, TSQLSyntax syntax, const TParams& params,
                        const TClientConnection& driver)
{
    if (!HasParameters(sql, syntax))
        return {sql, {}};
    return TSQLParamParser::Bind(sql, syntax, params, driver);
}

const char* const kOldPrefix = "OLD_";

bool IsPositionText(const AnsiString& text)
{
    return !text.empty() && text.size() <= 6 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

TSQLQuery::TSQLQuery(TCustomConnection& connection) : connection_(connection) {}

TSQLQuery::~TSQLQuery() = default;

void TSQLQuery::SetSQL(const AnsiString& sql)
{
    Close();
    sql_ = sql;
    params_.Clear();
    if (HasParameters(sql, Syntax))
        for (const AnsiString& name : TSQLParamParser::Names(sql, Syntax))
            params_.CreateParam(ftUnknown, name, pdInput);
}

// Runs a statement on the driver, keeping the position of its error for ErrorLine/Column.
template <class Run> decltype(auto) TSQLQuery::Recorded(Run&& run)
{
    errorLine_ = errorColumn_ = -1;
    try {
        return run(connection_.Client());
    } catch (const EDatabaseError& e) {
        errorLine_ = e.Line;
        errorColumn_ = e.Column;
        throw;
    }
}

void TSQLQuery::Prepare()
{
    Recorded([](TClientConnection& driver) { driver.Connect(); });
    if (HasParameters(sql_, Syntax))
        for (const AnsiString& name : TSQLParamParser::Names(sql_, Syntax))
            params_.ParamByName(name);
}

std::unique_ptr<TClientCursor> TSQLQuery::OpenCursor()
{
    return Recorded([&](TClientConnection& driver) {
        rowsAffected_ = 0;
        const TBoundSQL bound = BindStatement(sql_, Syntax, params_, driver);
        auto cursor = PagedOnServer ? driver.OpenPaged(bound.Sql, bound.Values)
                                    : driver.Open(bound.Sql, bound.Values);
        rowsAffected_ = int(driver.RowsAffected());
        return cursor;
    });
}

void TSQLQuery::ExecSQL()
{
    Close();
    Recorded([&](TClientConnection& driver) {
        rowsAffected_ = 0;
        const TBoundSQL bound = BindStatement(sql_, Syntax, params_, driver);
        rowsAffected_ = int(driver.Execute(bound.Sql, bound.Values));
    });
}

void TSQLQuery::BreakExec()
{
    connection_.Client().Cancel();
}

const TField* TSQLQuery::UpdateField(const AnsiString& reference) const
{
    if (!IsPositionText(reference))
        return FindField(reference);
    const int position = std::stoi(reference);
    return position >= 1 && position <= FieldCount() ? &Fields().Fields(position - 1) : nullptr;
}

TParams TSQLQuery::UpdateParams(const AnsiString& statement, const TCachedUpdate& update) const
{
    TParams params;
    for (const AnsiString& name : TSQLParamParser::Names(statement, Syntax)) {
        const bool old = name.size() > 4 && SameFieldName(name.substr(0, 4), kOldPrefix);
        const AnsiString fieldName = old ? name.substr(4) : name;
        const TField* field = UpdateField(fieldName);
        if (!field)
            throw EDatabaseError("Field '" + fieldName + "' not found");
        TParam& param = params.CreateParam(field->DataType(), name, pdInput);
        param.SetValue(RowValue(old ? update.OldRow : update.NewRow, field->Index()));
    }
    return params;
}

bool TSQLQuery::SameValues(TRowStore::Row a, TRowStore::Row b) const
{
    for (int i = 0; i < FieldCount(); ++i) {
        const TValue x = RowValue(a, i);
        const TValue y = RowValue(b, i);
        if (x.IsNull != y.IsNull || x.Text != y.Text)
            return false;
    }
    return true;
}

const TKeyedSQL* TSQLQuery::KeyedWay(const TCachedUpdate& update) const
{
    for (const TKeyedSQL& way : UpdateObject->Keyed) {
        const bool keyed = std::all_of(
            way.KeyFields.begin(), way.KeyFields.end(), [&](const AnsiString& reference) {
                const TField* field = UpdateField(reference);
                return field && !RowValue(update.OldRow, field->Index()).IsNull;
            });
        if (keyed)
            return &way;
    }
    return nullptr;
}

std::int64_t TSQLQuery::RunUpdate(const AnsiString& statement, const TCachedUpdate& update)
{
    const TParams params = UpdateParams(statement, update);
    return Recorded([&](TClientConnection& driver) {
        const TBoundSQL bound = TSQLParamParser::Bind(statement, Syntax, params, driver);
        return driver.Execute(bound.Sql, bound.Values);
    });
}

std::int64_t TSQLQuery::CountRows(const TCachedUpdate& update)
{
    const AnsiString& statement = UpdateObject->CountSQL;
    const TParams params = UpdateParams(statement, update);
    return Recorded([&](TClientConnection& driver) {
        const TBoundSQL bound = TSQLParamParser::Bind(statement, Syntax, params, driver);
        const std::unique_ptr<TClientCursor> cursor = driver.Open(bound.Sql, bound.Values);
        std::vector<TCellRef> row;
        if (!cursor->Fetch(row) || row.empty() || row[0].IsNull)
            return std::int64_t{0};
        const std::int64_t count = std::stoll(AnsiString(row[0].Data, row[0].Size));
        while (cursor->Fetch(row)) {
        }
        return count;
    });
}

void TSQLQuery::ApplyRecord(const TCachedUpdate& update)
{
    if (!UpdateObject)
        TDataSet::ApplyRecord(update);
    if (update.Kind == ukInsert) {
        RunUpdate(UpdateObject->InsertSQL, update);
        return;
    }
    const bool modify = update.Kind == ukModify;
    // Changed and changed back: there is nothing to write, and a server that counts changed
    // rows (MySQL) would report none.
    if (modify && SameValues(update.OldRow, update.NewRow))
        return;
    const TKeyedSQL* keyed = KeyedWay(update);
    const AnsiString& statement = keyed    ? (modify ? keyed->ModifySQL : keyed->DeleteSQL)
                                  : modify ? UpdateObject->ModifySQL
                                           : UpdateObject->DeleteSQL;
    // Without a key, rows holding the very same values cannot be told apart: the change is
    // made only where it finds the one row.
    const bool counted = !keyed && !UpdateObject->CountSQL.empty();
    const std::int64_t found = counted ? CountRows(update) : 1;
    std::int64_t rows = 0;
    if (found == 1)
        rows = RunUpdate(statement, update);
    if (counted && (found > 1 || rows > 1))
        throw EDatabaseError("Update failed: " + std::to_string(std::max(found, rows)) +
                             " rows hold the values of this row and no key tells them apart; "
                             "none was changed");
    // A row changed or deleted by someone else since it was read matches nothing: the
    // change would be lost without a word. A counted row was found, whatever the server
    // says it changed.
    if (found == 0 || (rows == 0 && !counted))
        throw EDatabaseError("Update failed: the row was changed or deleted by another user");
}
