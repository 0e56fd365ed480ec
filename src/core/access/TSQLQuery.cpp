/*
 * Runs one SQL text on a connection's client as a data set. SetSQL or SetStatement stores the text
 * and rebuilds the parameter list; Bound then turns text and parameters into driver markers and
 * values for OpenCursor, OpenCursorAfter and ExecSQL. Every driver call goes through Recorded,
 * which clears and then keeps the error position the server reports. Cached changes reach the
 * server through ApplyRecord, either as the update object's own insert, modify and delete texts
 * or, when its Writes name a table, as statements built here from the changed cells. Such a table
 * write must reach exactly one row. Zero rows leads to ChangedElsewhere, which re-reads the row by
 * its key to tell what another user changed.
 */
#include "core/access/TSQLQuery.h"

#include <algorithm>
#include <string>

#include "core/EDatabaseError.h"
#include "core/access/TCustomConnection.h"
#include "core/client/TStatementEffects.h"
#include "core/data/EChangedElsewhere.h"
#include "core/data/TCellText.h"
#include "core/data/TSQLParamParser.h"
#include "core/text/TextRoutines.h"

namespace
{

// Maps the syntax family to the dialect TStatementEffects classifies statements in; any family
// without its own dialect falls back to Standard.
TStatementDialect StatementDialectOf(TSQLSyntax syntax)
{
    switch (syntax.Family()) {
    case TSQLSyntax::PostgreSQL:
        return TStatementDialect::PostgreSQL;
    case TSQLSyntax::MySQL:
        return TStatementDialect::MySQL;
    case TSQLSyntax::Firebird:
        return TStatementDialect::Firebird;
    default:
        return TStatementDialect::Standard;
    }
}

// A program unit's source is sent as it is: its colons are no parameters.
bool HasParameters(const AnsiString& sql, TSQLSyntax syntax)
{
    return !IsProgramUnitDDL(sql, syntax);
}

// Binding for a text read here. A program unit's source goes out unchanged with no values; every
// other text has its ":name" markers replaced by the parser for this driver.
TBoundSQL BindStatement(const AnsiString& sql, TSQLSyntax syntax, const TParams& params,
                        const TClientConnection& driver)
{
    if (!HasParameters(sql, syntax))
        return {sql, {}};
    return TSQLParamParser::Bind(sql, syntax, params, driver);
}

// An update parameter named OLD_<field> takes the cell as read, and any other name takes the cell
// as changed; the prefix is compared through SameFieldName.
const char* const kOldPrefix = "OLD_";
const char* const kChangedElsewhere =
    "Update failed: the row was changed or deleted by another user";

// The conditions that are not empty, joined by AND; "1 = 1" for none.
AnsiString AllOf(const std::vector<AnsiString>& parts)
{
    AnsiString condition;
    for (const AnsiString& part : parts)
        if (!part.empty())
            condition += (condition.empty() ? "" : "\nAND ") + part;
    return condition.empty() ? AnsiString("1 = 1") : condition;
}

bool IsPositionText(const AnsiString& text)
{
    // One to six digits is a cell position, which keeps std::stoi in UpdateColumn within int
    // range: "3" is a position, while "1234567" and "x3" are looked up as field names.
    return !text.empty() && text.size() <= 6 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

TSQLQuery::TSQLQuery(TCustomConnection& connection) : connection_(connection) {}

TSQLQuery::~TSQLQuery() = default;

TSQLSyntax TSQLQuery::Reading() const
{
    // The client adjusts the declared Syntax to the session's current settings, and every caller
    // asks again, so a setting changed between calls is seen.
    return connection_.Client().SessionSyntax(Syntax);
}

void TSQLQuery::SetSQL(const AnsiString& sql)
{
    Use(sql, std::nullopt);
}

void TSQLQuery::SetStatement(const TStatement& statement, const AnsiString& sql)
{
    Use(sql, TRead{statement.Marks(), statement.ParameterNames(), statement.Effects()});
}

void TSQLQuery::Use(const AnsiString& sql, std::optional<TRead> read)
{
    // Close comes first, so no open cursor outlives the text it was opened on.
    Close();
    sql_ = sql;
    read_ = std::move(read);
    // The list is cleared and rebuilt with one input parameter of unknown type per name, so values
    // set for the previous text are dropped.
    params_.Clear();
    for (const AnsiString& name : ParameterNames())
        params_.CreateParam(ftUnknown, name, pdInput);
}

std::vector<AnsiString> TSQLQuery::ParameterNames() const
{
    // Names found by a one-time reading win; otherwise the text is parsed in the current reading
    // on each call, and a program unit yields none.
    if (read_)
        return read_->Names;
    const TSQLSyntax reading = Reading();
    return HasParameters(sql_, reading) ? TSQLParamParser::Names(sql_, reading)
                                        : std::vector<AnsiString>{};
}

TBoundSQL TSQLQuery::Bound(const TClientConnection& driver) const
{
    // A text read once binds by its recorded marker positions without being parsed again;
    // otherwise BindStatement parses it in the current reading.
    return read_ ? TSQLParamParser::Bind(sql_, read_->Marks, params_, driver)
                 : BindStatement(sql_, Reading(), params_, driver);
}

// Runs a statement on the driver, keeping the position of its error for ErrorLine/Column.
template <class Run> decltype(auto) TSQLQuery::Recorded(Run&& run)
{
    // Reset before the call, so a success leaves -1 in both and never a previous failure's
    // position.
    errorLine_ = errorColumn_ = -1;
    try {
        return run(connection_.Client());
    } catch (const EDatabaseError& e) {
        errorLine_ = e.Line;
        errorColumn_ = e.Column;
        // Rethrown unchanged: the position is only recorded, and the caller still sees the error.
        throw;
    }
}

void TSQLQuery::Prepare()
{
    // Connect runs through Recorded, so a connection failure leaves its position too.
    Recorded([](TClientConnection& driver) { driver.Connect(); });
    // Looking each name up, once a connection exists, is the check that the list still holds every
    // parameter the text uses.
    for (const AnsiString& name : ParameterNames())
        params_.ParamByName(name);
}

std::unique_ptr<TClientCursor> TSQLQuery::OpenCursor()
{
    return Recorded([&](TClientConnection& driver) {
        // Zeroed first, so a failing open leaves 0 rather than an earlier statement's count.
        rowsAffected_ = 0;
        return OpenBound(driver, Bound(driver), Savepoint, Read());
    });
}

// The last row's key goes as the table's writes send a value that finds a row. A failure
// inside the user's transaction, which the session may have begun since the first rows were
// read, does not end it.
std::unique_ptr<TClientCursor> TSQLQuery::OpenCursorAfter(const std::vector<TValue>& key)
{
    TParams params;
    // Key values become parameters numbered from 1 in key order, under the names
    // TReadOn::Parameter gives; each value is converted by Travelling as a table write would send
    // it.
    for (std::size_t i = 0; i < key.size(); ++i) {
        const TValue value = Travelling(key[i]);
        params.CreateParam(value.Type, TReadOn::Parameter(int(i) + 1), pdInput).SetValue(value);
    }
    return Recorded([&](TClientConnection& driver) {
        // An empty savepoint makes OpenBound open without one, which is the case outside a
        // transaction.
        const TClientSavepoint savepoint =
            driver.InTransaction() ? ReadOn.Savepoint : TClientSavepoint();
        // With no key yet, the statement opens from the start with its own parameters and reading.
        // The ReadOn.After text is passed no effects, so the client reads it itself.
        if (key.empty())
            return OpenBound(driver, Bound(driver), savepoint, Read());
        return OpenBound(driver, TSQLParamParser::Bind(ReadOn.After, Reading(), params, driver),
                         savepoint, nullptr);
    });
}

std::unique_ptr<TClientCursor> TSQLQuery::OpenBound(TClientConnection& driver,
                                                    const TBoundSQL& bound,
                                                    const TClientSavepoint& savepoint,
                                                    const TStatementEffects* read)
{
    // A savepoint whose Set text is empty counts as none, and the statement opens directly.
    auto cursor = savepoint.Set.empty()
                      ? driver.Open(bound.Sql, bound.Values, read)
                      : driver.OpenInSavepoint(bound.Sql, bound.Values, savepoint, read);
    // The count is taken right after the open, before another statement on the driver could
    // replace it.
    rowsAffected_ = int(driver.RowsAffected());
    return cursor;
}

TValue TSQLQuery::Travelling(TValue value) const
{
    // This applies only when the writes ask for values as text: every type but binary is sent as a
    // string for the server to convert to the column's type, while blobs keep their type.
    if (UpdateObject && UpdateObject->Writes.ValuesAsText && value.Type != ftBlob)
        value.Type = ftString;
    return value;
}

bool TSQLQuery::ChangesNothing() const
{
    // A one-time reading's effects are used as found; otherwise the text is classified here in the
    // current reading and the dialect of the declared Syntax.
    if (const TStatementEffects* read = Read())
        return read->LeavesSessionAlone();
    return TStatementEffects(sql_, Reading(), StatementDialectOf(Syntax)).LeavesSessionAlone();
}

void TSQLQuery::ExecSQL()
{
    // Open rows are closed before the statement runs, so the data set ends closed whether or not
    // it succeeds.
    Close();
    Recorded([&](TClientConnection& driver) {
        // Zeroed before binding, so a failure in Bound or Execute leaves 0.
        rowsAffected_ = 0;
        const TBoundSQL bound = Bound(driver);
        rowsAffected_ = int(driver.Execute(bound.Sql, bound.Values, Read()));
    });
}

void TSQLQuery::BreakExec()
{
    // Not wrapped in Recorded, so it leaves the recorded error position as it is.
    connection_.Client().Cancel();
}

bool TSQLQuery::FieldWritable(int column) const
{
    // The base rule is checked first. Without a target table, every column it allows stays
    // writable. With a table, a column past the end of Writes.Columns or with an empty name there
    // is read-only.
    if (!TDataSet::FieldWritable(column))
        return false;
    if (!UpdateObject || UpdateObject->Writes.Table.empty())
        return true;
    const std::vector<AnsiString>& columns = UpdateObject->Writes.Columns;
    return std::size_t(column) < columns.size() && !columns[size_t(column)].empty();
}

int TSQLQuery::UpdateColumn(const AnsiString& reference) const
{
    // For example, "2" is the second stored cell (index 1), while "0" or a position past
    // StoredColumnCount gives -1. "Name" is found through FindField.
    if (!IsPositionText(reference)) {
        const TField* field = FindField(reference);
        return field ? field->Index() : -1;
    }
    const int position = std::stoi(reference);
    return position >= 1 && position <= StoredColumnCount() ? position - 1 : -1;
}

TParams TSQLQuery::UpdateParams(const AnsiString& statement, const TCachedUpdate& update) const
{
    TParams params;
    for (const AnsiString& name : TSQLParamParser::Names(statement, Reading())) {
        // The prefix must leave a name behind: "OLD_PRICE" reads the old row's PRICE, while "OLD_"
        // alone is taken as a field name.
        const bool old = name.size() > 4 && SameFieldName(name.substr(0, 4), kOldPrefix);
        const AnsiString fieldName = old ? name.substr(4) : name;
        const int column = UpdateColumn(fieldName);
        // A name that is neither a field nor a valid position fails before any statement runs.
        if (column < 0)
            throw EDatabaseError("Field '" + fieldName + "' not found");
        const TValue value = Travelling(RowValue(old ? update.OldRow : update.NewRow, column));
        TParam& param = params.CreateParam(value.Type, name, pdInput);
        param.SetValue(value);
    }
    return params;
}

bool TSQLQuery::SameValue(TRowStore::Row a, TRowStore::Row b, int column) const
{
    const TValue x = RowValue(a, column);
    const TValue y = RowValue(b, column);
    // Cells are equal when both null flags and both texts match; the value's type plays no part.
    return x.IsNull == y.IsNull && x.Text == y.Text;
}

const TRowCondition* TSQLQuery::KeyedWay(const TCachedUpdate& update) const
{
    // Ways are tried in the order Writes.Keyed lists them. A way is taken when every key field
    // resolves to a column that is non-NULL in the row as read; a way with no key fields is taken
    // at once.
    for (const TRowCondition& way : UpdateObject->Writes.Keyed) {
        const bool keyed = std::all_of(
            way.KeyFields.begin(), way.KeyFields.end(), [&](const AnsiString& reference) {
                const int column = UpdateColumn(reference);
                return column >= 0 && !RowValue(update.OldRow, column).IsNull;
            });
        if (keyed)
            return &way;
    }
    return nullptr;
}

std::int64_t TSQLQuery::RunUpdate(const AnsiString& statement, const TCachedUpdate& update)
{
    // Parameters are built before Recorded, so a "not found" error here leaves the earlier error
    // position in place; the driver's count of rows reached is returned.
    const TParams params = UpdateParams(statement, update);
    return Recorded([&](TClientConnection& driver) {
        const TBoundSQL bound = TSQLParamParser::Bind(statement, Reading(), params, driver);
        return driver.Execute(bound.Sql, bound.Values);
    });
}

TSQLQuery::TReadRows TSQLQuery::ReadRows(const AnsiString& statement, const TCachedUpdate& update)
{
    const TParams params = UpdateParams(statement, update);
    return Recorded([&](TClientConnection& driver) {
        const TBoundSQL bound = TSQLParamParser::Bind(statement, Reading(), params, driver);
        TReadRows read;
        {
            const std::unique_ptr<TClientCursor> cursor = driver.Open(bound.Sql, bound.Values);
            std::vector<TCellRef> row;
            while (cursor->Fetch(row))
                if (read.Returned++ == 0)
                    for (const TCellRef& cell : row)
                        read.First.push_back(cell.IsNull
                                                 ? TValue::Null()
                                                 : TValue::Of(ftString, {cell.Data, cell.Size}));
        }
        read.Affected = driver.RowsAffected();
        return read;
    });
}

std::int64_t TSQLQuery::CountRows(const AnsiString& statement, const TCachedUpdate& update)
{
    const TReadRows read = ReadRows(statement, update);
    // No row, or a NULL first cell, counts as 0; otherwise the first cell's text is parsed, so "1"
    // gives 1.
    if (read.First.empty() || read.First[0].IsNull)
        return 0;
    return std::stoll(read.First[0].Text);
}

void TSQLQuery::ApplyRecord(const TCachedUpdate& update)
{
    if (!UpdateObject)
        TDataSet::ApplyRecord(update);
    // With a target table the statements are built here; otherwise the update object's own texts
    // run with OLD_ and plain parameters.
    if (!UpdateObject->Writes.Table.empty()) {
        WriteToTable(update);
        return;
    }
    if (update.Kind == ukInsert) {
        // An insert's row count is not checked.
        RunUpdate(UpdateObject->InsertSQL, update);
        return;
    }
    const bool modify = update.Kind == ukModify;
    // Changed and changed back: there is nothing to write, and a server that counts changed
    // rows (MySQL) would report none.
    if (modify && ChangedFields(update).empty())
        return;
    // A row changed or deleted by someone else since it was read matches nothing: the
    // change would be lost without a word.
    if (RunUpdate(modify ? UpdateObject->ModifySQL : UpdateObject->DeleteSQL, update) == 0)
        throw EDatabaseError(kChangedElsewhere);
}

std::vector<int> TSQLQuery::ChangedFields(const TCachedUpdate& update) const
{
    std::vector<int> changed;
    // An insert counts a field when Entered marks it, and fields past Entered's end count as not
    // entered. A modify counts a field whose old and new cells differ by SameValue, so a PRICE set
    // from 5 to 6 and back to 5 yields nothing.
    for (int i = 0; i < FieldCount(); ++i)
        if (update.Kind == ukInsert ? i < int(update.Entered.size()) && update.Entered[size_t(i)]
                                    : !SameValue(update.OldRow, update.NewRow, i))
            changed.push_back(i);
    return changed;
}

AnsiString TSQLQuery::WriteStatement(const TCachedUpdate& update) const
{
    const TTableWrites& writes = UpdateObject->Writes;
    std::vector<int> written;
    // Only changed fields with a column name are written, so columns the server computes drop out
    // here.
    for (int field : ChangedFields(update))
        if (std::size_t(field) < writes.Columns.size() && !writes.Columns[size_t(field)].empty())
            written.push_back(field);
    AnsiString names;
    AnsiString values;
    for (int field : written) {
        const AnsiString& column = writes.Columns[size_t(field)];
        // Parameters are named by position: field index 2 becomes ":3", which UpdateColumn maps
        // back to index 2 when the statement is bound.
        const AnsiString position = std::to_string(field + 1);
        if (update.Kind == ukModify) {
            // For example, "UPDATE T\nSET\n  A = :1, \n  C = :3".
            names += (names.empty() ? "\n  " : ", \n  ") + column + " = :" + position;
        } else {
            names += (names.empty() ? "" : ", ") + column;
            values += (values.empty() ? ":" : ", :") + position;
        }
    }
    // An update that writes nothing is empty, which WriteToTable takes as nothing to do; an insert
    // with nothing entered uses the table's DefaultValues text instead.
    if (update.Kind == ukModify)
        return names.empty() ? AnsiString() : "UPDATE " + writes.Table + "\nSET" + names;
    if (names.empty())
        return "INSERT INTO " + writes.Table + " " + writes.DefaultValues;
    return "INSERT INTO " + writes.Table + "\n(" + names + ")\nVALUES (" + values + ")";
}

AnsiString TSQLQuery::ReadRowCondition(const TCachedUpdate& update) const
{
    const TTableWrites& writes = UpdateObject->Writes;
    // The keyed way's condition comes first if one applies. Each cell's read-match follows, except
    // for cells the key already covers. AllOf drops empty matches and gives "1 = 1" when nothing
    // is left.
    const TRowCondition* keyed = KeyedWay(update);
    std::vector<AnsiString> parts;
    if (keyed)
        parts.push_back(keyed->Condition);
    for (std::size_t i = 0; i < writes.ReadMatches.size(); ++i) {
        const bool keyField = keyed && std::any_of(keyed->KeyFields.begin(), keyed->KeyFields.end(),
                                                   [&](const AnsiString& reference) {
                                                       return UpdateColumn(reference) == int(i);
                                                   });
        if (!keyField)
            parts.push_back(writes.ReadMatches[i]);
    }
    return AllOf(parts);
}

// The cells the change entered or changed are written, nothing else: an unchanged value never
// makes the round trip through the client's types, and every column left out takes what the
// server gives it. The row is found by every value the grid read, so nothing else is reached
// and nothing another user changed meanwhile is written over; the server's count of the rows
// reached must be one. The row the server stored then stands in the data set.
void TSQLQuery::WriteToTable(const TCachedUpdate& update)
{
    const TTableWrites& writes = UpdateObject->Writes;
    if (update.Kind == ukInsert) {
        InsertIntoTable(update);
        return;
    }
    const bool modify = update.Kind == ukModify;
    // A delete needs no SET list, only the condition.
    AnsiString statement = modify ? WriteStatement(update) : "DELETE FROM " + writes.Table;
    // Changed and changed back: there is nothing to write.
    if (statement.empty())
        return;
    const AnsiString condition = ReadRowCondition(update);
    statement += "\nWHERE " + condition;
    // With CountFirst, the rows the condition finds are counted, with writes.LockClause appended,
    // and checked before the update runs. None or several then fail before anything changes.
    const bool countedFirst = modify && writes.CountFirst;
    if (countedFirst)
        CheckOneRowReached(CountRows("SELECT COUNT(*) FROM " + writes.Table + "\nWHERE " +
                                         condition + writes.LockClause,
                                     update),
                           update);
    if (!modify) {
        // A delete's count must be exactly one.
        CheckOneRowReached(RunUpdate(statement, update), update);
        return;
    }
    if (!writes.UpdateReturns) {
        // For example, after a count of 1, an update reporting 0 changed rows is accepted, but 2
        // still fails.
        const std::int64_t rows = RunUpdate(statement, update);
        // Counted first: the server counts the rows it changed, which may be none.
        if (!countedFirst || rows > 1)
            CheckOneRowReached(rows, update);
        ReadUpdatedRow(update);
        return;
    }
    // What the server says it wrote: a server may return a row of NULLs for none.
    const TReadRows written = ReadRows(statement + writes.Returning, update);
    // Checks the smaller of rows returned and rows affected, so 1 returned with 0 affected counts
    // as 0 and goes to ChangedElsewhere.
    CheckOneRowReached(std::min(written.Returned, written.Affected), update);
    ShowStored(update, written.First);
}

void TSQLQuery::InsertIntoTable(const TCachedUpdate& update)
{
    const TTableWrites& writes = UpdateObject->Writes;
    // The stored row comes from the insert's own returned row when Writes.Returning is set, or
    // else is read back by InsertedRow after the insert. With neither, or any count but one, it
    // stays unread; the insert's count itself is not checked.
    const AnsiString statement = WriteStatement(update);
    TReadRows stored;
    if (!writes.Returning.empty()) {
        stored = ReadRows(statement + writes.Returning, update);
    } else {
        RunUpdate(statement, update);
        if (!writes.InsertedRow.empty())
            stored = ReadRows(writes.Select + "\nWHERE " + writes.InsertedRow, update);
    }
    if (stored.Returned == 1)
        ShowStored(update, stored.First);
    else
        StoredRowUnread();
}

AnsiString TSQLQuery::UpdatedRowCondition(const TCachedUpdate& update, bool keyLeftOut) const
{
    const TTableWrites& writes = UpdateObject->Writes;
    // A cell the change wrote matches by its NewMatches entry, and every other cell by its
    // ReadMatches entry. With keyLeftOut, unwritten key cells of the applying way are skipped.
    // Empty comes back only then, and only when nothing remains, so callers can tell it from "1 =
    // 1".
    const std::vector<int> changed = ChangedFields(update);
    const TRowCondition* keyed = keyLeftOut ? KeyedWay(update) : nullptr;
    std::vector<AnsiString> parts;
    for (std::size_t i = 0; i < writes.ReadMatches.size(); ++i) {
        const bool written = std::find(changed.begin(), changed.end(), int(i)) != changed.end();
        const bool leftOut = keyed && !written &&
                             std::any_of(keyed->KeyFields.begin(), keyed->KeyFields.end(),
                                         [&](const AnsiString& reference) {
                                             return UpdateColumn(reference) == int(i);
                                         });
        const AnsiString& match = written ? writes.NewMatches[i] : writes.ReadMatches[i];
        if (!leftOut && !match.empty())
            parts.push_back(match);
    }
    return parts.empty() && keyLeftOut ? AnsiString() : AllOf(parts);
}

void TSQLQuery::ReadUpdatedRow(const TCachedUpdate& update)
{
    const TTableWrites& writes = UpdateObject->Writes;
    TReadRows stored =
        ReadRows(writes.Select + "\nWHERE " + UpdatedRowCondition(update, false), update);
    // A key the server set as it stored the row (a trigger's) finds nothing: where no row holds
    // the key as read any more, the row is the one row that holds every other value as written
    // or read. Where one still does, the server changed another value, and a row holding those
    // values would be another row.
    const AnsiString byOthers = stored.Returned == 0 ? UpdatedRowCondition(update, true) : "";
    // byOthers differs from the plain condition only when a keyed way applied and left a cell out,
    // so KeyedWay is not null here; the fallback runs only when no row still holds the key as
    // read.
    if (!byOthers.empty() && byOthers != UpdatedRowCondition(update, false) &&
        ReadRows(writes.Select + "\nWHERE " + KeyedWay(update)->Condition, update).Returned == 0)
        stored = ReadRows(writes.Select + "\nWHERE " + byOthers, update);
    // A value the server changed otherwise finds nothing; a row that holds what this one holds
    // finds two: either way the row is not known.
    if (stored.Returned == 1)
        ShowStored(update, stored.First);
    else
        StoredRowUnread();
}

void TSQLQuery::CheckOneRowReached(std::int64_t rows, const TCachedUpdate& update)
{
    // ChangedElsewhere never returns, so 0 never reaches the next test; 3 rows would give "3 rows
    // hold the values of this row (...)".
    if (rows == 0)
        ChangedElsewhere(update);
    if (rows > 1)
        throw EDatabaseError("Update failed: " + std::to_string(rows) +
                             " rows hold the values of this row (" + RowText(update) +
                             ") and nothing tells them apart; none was changed");
}

void TSQLQuery::ChangedElsewhere(const TCachedUpdate& update)
{
    const TTableWrites& writes = UpdateObject->Writes;
    // Always throws. With a keyed way, the row is re-read by its key alone, and exactly one row
    // yields a field-by-field list of differences. None or several reads as deleted or rekeyed.
    // Without a keyed way, the message only says no row matches.
    const TRowCondition* keyed = KeyedWay(update);
    std::optional<std::vector<TValue>> current;
    if (keyed) {
        // Read as the row is now, not as a transaction's snapshot still shows it (MySQL's
        // plain reads inside a transaction).
        const TReadRows now =
            ReadRows(writes.Select + "\nWHERE " + keyed->Condition + writes.LockClause, update);
        if (now.Returned == 1)
            current = now.First;
    }
    if (!current && keyed)
        throw EChangedElsewhere("The row (" + RowText(update) +
                                    ") is gone: another user deleted it, or changed its key, "
                                    "since it was read.",
                                std::nullopt);
    if (!current)
        throw EChangedElsewhere("No row holds the values of the row (" + RowText(update) +
                                    ") any more: another user changed or deleted it since it "
                                    "was read.",
                                std::nullopt);
    AnsiString changes;
    for (int i = 0; i < FieldCount(); ++i) {
        TValue now = (*current)[size_t(i)];
        const TValue read = RowValue(update.OldRow, i);
        // The current cell takes the read cell's type so that ValueText formats both alike; they
        // are compared by null flag and text, as in SameValue.
        now.Type = read.Type;
        if (now.IsNull != read.IsNull || now.Text != read.Text)
            changes += "\n" + Fields().Fields(i).FieldName() + ": " + ValueText(read) +
                       " was read, " + ValueText(now) + " is stored now";
    }
    // The current row travels with the exception.
    throw EChangedElsewhere("The row (" + RowText(update) +
                                ") was changed by another user since it was read:" + changes,
                            current);
}

AnsiString TSQLQuery::ValueText(const TValue& value)
{
    if (value.IsNull)
        return "NULL";
    if (value.Type == ftBlob)
        return TCellText::BinaryToDisplay(value.Text, 16);
    // Types from ftSmallint through ftBCD count as numbers and appear bare. Other text is quoted
    // and cut by Prefix to at most 40, so a 50-character name shows its start followed by "...'".
    const bool number = value.Type >= ftSmallint && value.Type <= ftBCD;
    const std::string_view shown = TCellText::Prefix(value.Text, 40);
    if (number)
        return AnsiString(shown);
    return "'" + AnsiString(shown) + (shown.size() < value.Text.size() ? "...'" : "'");
}

AnsiString TSQLQuery::RowText(const TCachedUpdate& update) const
{
    // A modify or delete names its old row, and an insert its new one. Key fields are shown when a
    // keyed way applies, otherwise at most the first four fields, as in "ID = 7". Unresolved
    // columns (-1) are skipped.
    const TRowStore::Row row = update.OldRow ? update.OldRow : update.NewRow;
    std::vector<int> shown;
    if (const TRowCondition* keyed = update.OldRow ? KeyedWay(update) : nullptr)
        for (const AnsiString& reference : keyed->KeyFields)
            shown.push_back(UpdateColumn(reference));
    for (int i = 0; shown.empty() && i < std::min(FieldCount(), 4); ++i)
        shown.push_back(i);
    AnsiString text;
    for (int column : shown)
        if (column >= 0 && column < FieldCount())
            text += (text.empty() ? "" : ", ") + Fields().Fields(column).FieldName() + " = " +
                    ValueText(RowValue(row, column));
    return text;
}
