/*
 * Runs a data set's SQL on its connection's client driver. SetSQL derives the parameter list from
 * the text, and OpenCursor and ExecSQL bind it into driver placeholders. Every driver call goes
 * through Recorded, so a failing statement leaves its error line and column. ApplyRecord writes
 * one cached change with the UpdateObject statement for its kind. It builds the parameters from
 * the change's rows, where an OLD_ prefix picks the row as read and a number picks a field by
 * position.
 */
#include "core/data/TSQLQuery.h"

#include <algorithm>

#include "core/EDatabaseError.h"
#include "core/access/TCustomConnection.h"
#include "core/data/TSQLParamParser.h"
#include "core/text/TextRoutines.h"

namespace
{

// A program unit's source is sent as it is: its colons are no parameters.
bool HasParameters(const AnsiString& sql)
{
    return !IsProgramUnitDDL(sql);
}

TBoundSQL BindStatement(const AnsiString& sql, const TParams& params,
                        const TClientConnection& driver)
{
    // Program units go out unchanged, with no values.
    if (!HasParameters(sql))
        return {sql, {}};
    return TSQLParamParser::Bind(sql, params, driver);
}

const char* const kOldPrefix = "OLD_";

bool IsPositionText(const AnsiString& text)
{
    // Six digits at most keeps stoi within int; "3" is a position, while "x3" and "" are names.
    return !text.empty() && text.size() <= 6 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

TSQLQuery::TSQLQuery(TCustomConnection& connection) : connection_(connection) {}

TSQLQuery::~TSQLQuery() = default;

void TSQLQuery::SetSQL(const AnsiString& sql)
{
    // Closed first, since an open cursor belongs to the old text.
    Close();
    sql_ = sql;
    params_.Clear();
    // Values set before are lost: every parameter is recreated with an unknown type.
    if (HasParameters(sql))
        for (const AnsiString& name : TSQLParamParser::Names(sql))
            params_.CreateParam(ftUnknown, name, pdInput);
}

// Runs a statement on the driver, keeping the position of its error for ErrorLine/Column.
template <class Run> decltype(auto) TSQLQuery::Recorded(Run&& run)
{
    // Reset before each run, so a run that succeeds reports -1.
    errorLine_ = errorColumn_ = -1;
    try {
        return run(connection_.Client());
    } catch (const EDatabaseError& e) {
        errorLine_ = e.Line;
        errorColumn_ = e.Column;
        // Rethrown as is, once the position is kept.
        throw;
    }
}

void TSQLQuery::Prepare()
{
    Recorded([](TClientConnection& driver) { driver.Connect(); });
    // Once connected, each name of the text is looked up in params_ before any statement runs.
    if (HasParameters(sql_))
        for (const AnsiString& name : TSQLParamParser::Names(sql_))
            params_.ParamByName(name);
}

std::unique_ptr<TClientCursor> TSQLQuery::OpenCursor()
{
    return Recorded([&](TClientConnection& driver) {
        // Zeroed first, so a failing open leaves no count from an earlier statement.
        rowsAffected_ = 0;
        const TBoundSQL bound = BindStatement(sql_, params_, driver);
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
        const TBoundSQL bound = BindStatement(sql_, params_, driver);
        rowsAffected_ = int(driver.Execute(bound.Sql, bound.Values));
    });
}

void TSQLQuery::BreakExec()
{
    // Not run through Recorded, so cancelling leaves the recorded error position alone.
    connection_.Client().Cancel();
}

const TField* TSQLQuery::UpdateField(const AnsiString& reference) const
{
    if (!IsPositionText(reference))
        return FindField(reference);
    const int position = std::stoi(reference);
    // Position 3 is Fields(2); 0, or anything beyond FieldCount, finds no field.
    return position >= 1 && position <= FieldCount() ? &Fields().Fields(position - 1) : nullptr;
}

TParams TSQLQuery::UpdateParams(const AnsiString& statement, const TCachedUpdate& update) const
{
    TParams params;
    for (const AnsiString& name : TSQLParamParser::Names(statement)) {
        // OLD_price reads price from OldRow, while a name of just OLD_ is a field of that name.
        // The parameter keeps its whole name so that Bind finds it.
        const bool old = name.size() > 4 && SameFieldName(name.substr(0, 4), kOldPrefix);
        const AnsiString fieldName = old ? name.substr(4) : name;
        const TField* field = UpdateField(fieldName);
        if (!field)
            throw EDatabaseError("Field '" + fieldName + "' not found");
        // The parameter takes the field's type and the value at the field's index in the chosen
        // row.
        TParam& param = params.CreateParam(field->DataType(), name, pdInput);
        param.SetValue(RowValue(old ? update.OldRow : update.NewRow, field->Index()));
    }
    return params;
}

void TSQLQuery::ApplyRecord(const TCachedUpdate& update)
{
    if (!UpdateObject)
        TDataSet::ApplyRecord(update);
    // Any kind but modify or insert uses DeleteSQL.
    const AnsiString& statement = update.Kind == ukModify   ? UpdateObject->ModifySQL
                                  : update.Kind == ukInsert ? UpdateObject->InsertSQL
                                                            : UpdateObject->DeleteSQL;
    const TParams params = UpdateParams(statement, update);
    const std::int64_t rows = Recorded([&](TClientConnection& driver) {
        const TBoundSQL bound = TSQLParamParser::Bind(statement, params, driver);
        return driver.Execute(bound.Sql, bound.Values);
    });
    // A row changed or deleted by someone else since it was read matches nothing: the
    // change would be lost without a word.
    if (rows == 0 && update.Kind != ukInsert)
        throw EDatabaseError("Update failed: the row was changed or deleted by another user");
}
