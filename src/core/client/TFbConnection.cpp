/*
 * Drives a Firebird attachment through the isc_ API. DoConnect builds a parameter block and
 * attaches. Each statement runs either in the explicit transaction held in explicit_, or in a
 * transaction of its own that is committed afterwards or handed to the cursor reading the rows.
 * Open cursors are tracked in cursors_ so a disconnect discards them first. A cancel from another
 * thread reaches the engine through cancelDb_ under cancelMutex_, falling back to cancelPending_
 * between fetches.
 */
#include "core/client/TFbConnection.h"

#include <algorithm>
#include <cstdlib>

#include "core/EDatabaseError.h"
#include "core/client/TConnectDeadline.h"
#include "core/client/TFbCursor.h"
#include "core/client/TFbStatement.h"
#include "core/client/TFbStatus.h"
#include "core/client/TStatementEffects.h"
#include "core/text/TSQLTokenizer.h"

namespace
{

// Used when the options carry no non-empty SQL DIALECT; it also goes into every statement prepared
// here.
constexpr int DefaultDialect = 3;

// Catalog statements of stored programs; names are bound, never pasted.
constexpr const char* ProgramKindSQL = R"sql(
SELECT 'P' FROM RDB$PROCEDURES
 WHERE RDB$PROCEDURE_NAME = ? AND RDB$PACKAGE_NAME IS NULL
UNION ALL
SELECT 'F' FROM RDB$FUNCTIONS
 WHERE RDB$FUNCTION_NAME = ? AND RDB$PACKAGE_NAME IS NULL
)sql";

// Rows come sorted by direction code and then by position, so all rows with code 0 come before
// those with code 1.
constexpr const char* ProcedureParametersSQL = R"sql(
SELECT TRIM(p.RDB$PARAMETER_NAME), p.RDB$PARAMETER_TYPE,
       f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, f.RDB$FIELD_SCALE
  FROM RDB$PROCEDURE_PARAMETERS p
  JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = p.RDB$FIELD_SOURCE
 WHERE p.RDB$PROCEDURE_NAME = ? AND p.RDB$PACKAGE_NAME IS NULL
 ORDER BY p.RDB$PARAMETER_TYPE, p.RDB$PARAMETER_NUMBER
)sql";

// The result is the argument at the function's return position; it comes first.
constexpr const char* FunctionArgumentsSQL = R"sql(
SELECT TRIM(a.RDB$ARGUMENT_NAME),
       IIF(a.RDB$ARGUMENT_POSITION = fn.RDB$RETURN_ARGUMENT, 2, 0),
       COALESCE(f.RDB$FIELD_TYPE, a.RDB$FIELD_TYPE),
       COALESCE(f.RDB$FIELD_SUB_TYPE, a.RDB$FIELD_SUB_TYPE),
       COALESCE(f.RDB$FIELD_SCALE, a.RDB$FIELD_SCALE)
  FROM RDB$FUNCTIONS fn
  JOIN RDB$FUNCTION_ARGUMENTS a
    ON a.RDB$FUNCTION_NAME = fn.RDB$FUNCTION_NAME AND a.RDB$PACKAGE_NAME IS NULL
  LEFT JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = a.RDB$FIELD_SOURCE
 WHERE fn.RDB$FUNCTION_NAME = ? AND fn.RDB$PACKAGE_NAME IS NULL
 ORDER BY 2 DESC, a.RDB$ARGUMENT_POSITION
)sql";

constexpr const char* EngineVersionSQL =
    "SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') FROM rdb$database";

// Appends the tag, one length byte and then the bytes, which is why 255 is the limit: user SYSDBA
// becomes the tag, 6, then six bytes.
void AddString(AnsiString& block, char tag, const AnsiString& value)
{
    if (value.size() > 255)
        throw EDatabaseError("A connection parameter is longer than 255 bytes");
    block += tag;
    block += static_cast<char>(value.size());
    block += value;
}

// Always four value bytes, lowest first: a timeout of 15 becomes the tag, 4, then 0F 00 00 00.
void AddNumber(AnsiString& block, char tag, std::uint32_t value)
{
    block += tag;
    block += static_cast<char>(4);
    for (int i = 0; i < 4; ++i)
        block += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A null or non-numeric cell reads as 0, which the callers take as the input direction or as an
// unknown type.
int Integer(const TValue& value)
{
    return value.IsNull ? 0 : std::atoi(value.Text.c_str());
}

// RDB$FIELDS.RDB$FIELD_TYPE codes.
TFieldType CatalogType(int type, int subType, int scale)
{
    // A negative scale turns the three integer codes into ftBCD: code 8 with scale -2 gives ftBCD,
    // and with scale 0 gives ftInteger. Code 261 with sub-type 1 gives ftMemo, and any code not
    // listed gives ftUnknown.
    switch (type) {
    case 7:
        return scale < 0 ? ftBCD : ftSmallint;
    case 8:
        return scale < 0 ? ftBCD : ftInteger;
    case 16:
        return scale < 0 ? ftBCD : ftLargeint;
    case 10:
    case 11:
    case 27:
        return ftFloat;
    case 12:
        return ftDate;
    case 13:
        return ftTime;
    case 35:
        return ftDateTime;
    case 14:
    case 37:
    case 40:
        return ftString;
    case 23:
        return ftBoolean;
    case 261:
        return subType == 1 ? ftMemo : ftBlob;
    default:
        return ftUnknown;
    }
}

// Doubles each embedded quote so the name is used exactly as given: a"b becomes "a""b".
AnsiString QuotedName(const AnsiString& name)
{
    AnsiString quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

bool IsOutput(TParamDirection direction)
{
    return direction == pdOutput || direction == pdInputOutput || direction == pdResult;
}

bool IsInput(TParamDirection direction)
{
    return direction == pdInput || direction == pdInputOutput;
}

AnsiString Markers(std::size_t count)
{
    AnsiString markers;
    for (std::size_t i = 0; i < count; ++i)
        markers += i == 0 ? "?" : ", ?";
    return markers;
}

// Two inputs to procedure P give EXECUTE PROCEDURE "P"(?, ?), and none give EXECUTE PROCEDURE "P"
// with no parentheses. A function F with one input gives SELECT "F"(?) FROM RDB$DATABASE, and a
// function keeps "()" even with no inputs.
AnsiString CallSQL(const AnsiString& name, std::size_t inputs, bool function)
{
    AnsiString sql = function ? "SELECT " : "EXECUTE PROCEDURE ";
    sql += QuotedName(name);
    if (function || inputs > 0) {
        sql += '(';
        sql += Markers(inputs);
        sql += ')';
    }
    if (function)
        sql += " FROM RDB$DATABASE";
    return sql;
}

bool SetsTransaction(const AnsiString& sql)
{
    // Only the first two significant tokens count, so SET TRANSACTION appearing later in the text
    // does not match.
    const std::vector<TSQLToken> words = TSQLTokenizer::Significant(sql, TSQLSyntax::Firebird);
    return words.size() >= 2 && words[0].IsWord("set") && words[1].IsWord("transaction");
}

} // namespace

TFbConnection::TFbConnection(TConnectParams params) : TClientConnection(std::move(params)) {}

TFbConnection::~TFbConnection()
{
    try {
        if (db_ != 0)
            DoDisconnect();
    } catch (...) {
        // Closing on the way out: the engine drops the attachment with the process anyway.
    }
}

int TFbConnection::Dialect() const
{
    // The first non-empty SQL DIALECT option wins; its text goes through atoi, so a non-numeric
    // value gives 0.
    for (const auto& [name, value] : Params().Options)
        if (name == "SQL DIALECT" && !value.empty())
            return std::atoi(value.c_str());
    return DefaultDialect;
}

AnsiString TFbConnection::ParameterBlock() const
{
    // The block starts with its version byte; isc_dpb_utf8_filename carries a zero length and no
    // value, marking the database name as UTF-8.
    AnsiString block(1, static_cast<char>(isc_dpb_version1));
    block += static_cast<char>(isc_dpb_utf8_filename);
    block += static_cast<char>(0);
    if (!Params().User.empty())
        AddString(block, isc_dpb_user_name, Params().User);
    if (!Params().Password.empty())
        AddString(block, isc_dpb_password, Params().Password);
    AddString(block, isc_dpb_lc_ctype, "UTF8");
    AddNumber(block, isc_dpb_sql_dialect, static_cast<std::uint32_t>(Dialect()));
    // The application name is cut to 255 bytes so it can never fail AddString, unlike the user and
    // the password; a timeout of 0 or less adds no item.
    if (!Params().ApplicationName.empty())
        AddString(block, isc_dpb_process_name, Params().ApplicationName.substr(0, 255));
    if (Params().ConnectTimeout > 0)
        AddNumber(block, isc_dpb_connect_timeout,
                  static_cast<std::uint32_t>(Params().ConnectTimeout));
    return block;
}

void TFbConnection::DoConnect()
{
    const AnsiString block = ParameterBlock();
    TFbStatus status;
    isc_db_handle db = 0;
    // Started before the attach, so Failure can tell whether the attach used up its time.
    const TConnectDeadline deadline(Params().ConnectTimeout, Params().Server);
    isc_attach_database(status.Vector(), 0, Params().Server.c_str(), &db,
                        static_cast<short>(block.size()), block.data());
    try {
        status.Check();
    } catch (EDatabaseError& e) {
        throw deadline.Failure(e);
    }
    // db_ is set only after a successful attach, so the destructor never detaches a failed handle;
    // cancelDb_ is the copy that DoCancel reads from other threads.
    db_ = db;
    std::lock_guard lock(cancelMutex_);
    cancelDb_ = db;
}

void TFbConnection::DoDisconnect()
{
    // Iterates over a copy so cursors_ may change while cursors are discarded. The cursors and the
    // explicit transaction are released before the attachment they depend on, and cancelDb_ is
    // cleared so a concurrent cancel no longer targets it.
    for (TFbCursor* cursor : std::vector<TFbCursor*>(cursors_))
        cursor->Discard();
    explicit_.reset();
    {
        std::lock_guard lock(cancelMutex_);
        cancelDb_ = 0;
    }
    TFbStatus status;
    isc_detach_database(status.Vector(), &db_);
    // db_ is zeroed even when the detach fails; a lost-connection error is swallowed because the
    // session is gone either way, and other errors propagate.
    db_ = 0;
    if (status.Failed()) {
        try {
            status.Throw();
        } catch (EDatabaseError& e) {
            if (!e.ConnectionLost)
                throw;
        }
    }
}

void TFbConnection::SessionLost()
{
    try {
        DoDisconnect();
    } catch (...) {
        // The session is gone already; what is left cannot be closed more.
    }
}

void TFbConnection::Register(TFbCursor* cursor)
{
    cursors_.push_back(cursor);
}

void TFbConnection::Unregister(TFbCursor* cursor)
{
    cursors_.erase(std::remove(cursors_.begin(), cursors_.end(), cursor), cursors_.end());
}

void TFbConnection::DoCancel()
{
    std::lock_guard lock(cancelMutex_);
    if (cancelDb_ == 0)
        return;
    TFbStatus status;
    // fb_cancel_operation takes the handle by pointer, so it is given a local copy.
    isc_db_handle db = cancelDb_;
    fb_cancel_operation(status.Vector(), &db, fb_cancel_raise);
    // The engine knows only the call running inside it: between two fetches of a cursor it has
    // nothing to cancel, so the cursor's next fetch stops instead.
    if (status.Is(isc_nothing_to_cancel)) {
        cancelPending_ = true;
        return;
    }
    status.Check();
}

void TFbConnection::DoStartTransaction()
{
    if (DoInTransaction())
        throw EDatabaseError("A transaction is already active on this connection");
    explicit_ = std::make_unique<TFbTransaction>(&db_);
}

void TFbConnection::DoCommit()
{
    if (!DoInTransaction())
        return;
    // If Commit throws, explicit_ is kept, so the transaction still counts as open.
    explicit_->Commit();
    explicit_.reset();
}

void TFbConnection::DoRollback()
{
    if (!DoInTransaction())
        return;
    explicit_->Rollback();
    explicit_.reset();
}

std::int64_t TFbConnection::DoExecute(const AnsiString& sql, const std::vector<TValue>& params)
{
    cancelPending_ = false;
    // The user's own SET TRANSACTION starts the session's transaction with its options.
    const auto setsTransaction = [&] {
        // Uses the caller's parsed effects when they are given and tokenizes sql only otherwise;
        // the lambda runs last in the condition below, after the cheaper checks.
        const TStatementEffects* read = CallerRead();
        return read ? read->SetsTransaction() : SetsTransaction(sql);
    };
    // SET TRANSACTION READ ONLY with no parameters, issued outside a transaction, becomes
    // explicit_ and reports 0 rows. With parameters, or inside a transaction, it runs like any
    // other statement.
    if (!DoInTransaction() && params.empty() && setsTransaction()) {
        explicit_ = std::make_unique<TFbTransaction>(&db_, sql, Dialect());
        return 0;
    }
    if (DoInTransaction()) {
        TFbStatement statement(&db_, explicit_->Handle(), sql, Dialect());
        statement.Bind(params);
        statement.Execute();
        return statement.RowsAffected();
    }
    // With no transaction open, the statement runs in one of its own and is freed in the inner
    // block before the commit; a throw skips the commit and leaves own to its destructor.
    TFbTransaction own(&db_);
    std::int64_t rows = 0;
    {
        TFbStatement statement(&db_, own.Handle(), sql, Dialect());
        statement.Bind(params);
        statement.Execute();
        rows = statement.RowsAffected();
    }
    own.Commit();
    return rows;
}

std::unique_ptr<TClientCursor> TFbConnection::DoOpen(const AnsiString& sql,
                                                     const std::vector<TValue>& params)
{
    // A cancel meant for a statement that has ended must not stop this one.
    cancelPending_ = false;
    return OpenCursor(sql, params);
}

std::unique_ptr<TFbCursor> TFbConnection::OpenCursor(const AnsiString& sql,
                                                     const std::vector<TValue>& params)
{
    // The own transaction moves into the cursor, so it lives as long as the rows are being read.
    std::unique_ptr<TFbTransaction> own;
    if (!DoInTransaction())
        own = std::make_unique<TFbTransaction>(&db_);
    isc_tr_handle* transaction = own ? own->Handle() : explicit_->Handle();
    auto statement = std::make_unique<TFbStatement>(&db_, transaction, sql, Dialect());
    statement->Bind(params);
    statement->Execute();
    // A statement that returns no rows still gets a cursor; its count is reported through
    // SetRowsAffected.
    if (!statement->ReturnsCursor())
        SetRowsAffected(statement->RowsAffected());
    return std::make_unique<TFbCursor>(*this, std::move(statement), std::move(own));
}

// Every row of a small result, as values; the cursor's transaction ends with the last row.
std::vector<std::vector<TValue>> TFbConnection::ReadAll(const AnsiString& sql,
                                                        const std::vector<TValue>& params)
{
    const auto cursor = OpenCursor(sql, params);
    std::vector<std::vector<TValue>> rows;
    std::vector<TCellRef> cells;
    while (cursor->Fetch(cells)) {
        std::vector<TValue> values;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const TFieldType type = cursor->Columns()[i].Type;
            // Cells are copied into TValue text at once, because a TCellRef is valid only until
            // the next Fetch; a null cell keeps the column's type.
            values.push_back(cells[i].IsNull
                                 ? TValue::Null(type)
                                 : TValue::Of(type, AnsiString(cells[i].Data, cells[i].Size)));
        }
        rows.push_back(std::move(values));
    }
    return rows;
}

TServerVersion TFbConnection::DoServerVersion()
{
    const auto rows = ReadAll(EngineVersionSQL, {});
    TServerVersion version;
    if (rows.empty() || rows[0][0].IsNull)
        return version;
    version.Text = rows[0][0].Text;
    char* rest = nullptr;
    // Text "4.0.2" gives Major 4 and Minor 0; text with no dot after the number leaves Minor at
    // its default.
    version.Major = static_cast<int>(std::strtol(version.Text.c_str(), &rest, 10));
    if (*rest == '.')
        version.Minor = static_cast<int>(std::strtol(rest + 1, nullptr, 10));
    return version;
}

std::vector<TClientParam> TFbConnection::DoDescribeProcedure(const AnsiString& name)
{
    const TValue boundName = TValue::Of(ftString, name);
    // The first row decides: 'F' reads the function's arguments, and anything else reads the
    // procedure's parameters.
    const auto kinds = ReadAll(ProgramKindSQL, {boundName, boundName});
    if (kinds.empty())
        throw EDatabaseError("Procedure unknown: " + name);
    const bool function = kinds[0][0].Text == "F";
    std::vector<TClientParam> params;
    for (const auto& row :
         ReadAll(function ? FunctionArgumentsSQL : ProcedureParametersSQL, {boundName})) {
        TClientParam param;
        // Code 2 is the function's result and 1 is an output; anything else, null included, is an
        // input. An unnamed result is called RESULT, and every value starts as a typed null.
        param.Direction = Integer(row[1]) == 2   ? pdResult
                          : Integer(row[1]) == 1 ? pdOutput
                                                 : pdInput;
        param.Name = row[0].IsNull && param.Direction == pdResult ? "RESULT" : row[0].Text;
        param.Type = CatalogType(Integer(row[2]), Integer(row[3]), Integer(row[4]));
        param.Value = TValue::Null(param.Type);
        params.push_back(std::move(param));
    }
    return params;
}

// A function is called in a SELECT, a procedure by EXECUTE PROCEDURE; either gives one row
// whose columns are the outputs in order.
void TFbConnection::DoCallProcedure(const AnsiString& name, std::vector<TClientParam>& params)
{
    std::vector<TValue> inputs;
    bool function = false;
    for (const TClientParam& param : params) {
        if (IsInput(param.Direction))
            inputs.push_back(param.Value);
        function = function || param.Direction == pdResult;
    }
    const auto rows = ReadAll(CallSQL(name, inputs.size(), function), inputs);
    std::size_t column = 0;
    // Outputs take the first row's columns in param order: params (in a, out b, out c) give b
    // column 0 and c column 1. A missing row or column leaves a typed null.
    for (TClientParam& param : params) {
        if (!IsOutput(param.Direction))
            continue;
        const bool present = !rows.empty() && column < rows[0].size();
        param.Value = present ? rows[0][column] : TValue::Null(param.Type);
        ++column;
    }
}

void TFbConnection::CreateDatabase(const AnsiString& path, const AnsiString& user)
{
    auto literal = [](const AnsiString& text) {
        AnsiString quoted;
        for (char c : text)
            quoted += c == '\'' ? AnsiString("''") : AnsiString(1, c);
        return "'" + quoted + "'";
    };
    const AnsiString ddl = "CREATE DATABASE " + literal(path) + " USER " + literal(user) +
                           " DEFAULT CHARACTER SET UTF8";
    TFbStatus status;
    isc_db_handle db = 0;
    isc_tr_handle transaction = 0;
    // With both handles zero, the engine creates the database and attaches db to it, with dialect
    // 3 passed as a constant; that attachment is detached before returning.
    if (isc_dsql_execute_immediate(status.Vector(), &db, &transaction, 0, ddl.c_str(), 3, nullptr))
        status.Throw();
    TFbStatus detach;
    isc_detach_database(detach.Vector(), &db);
}
