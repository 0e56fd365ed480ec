/*
 * Connects to a data source through ODBC and runs statements, cursors, catalog queries and
 * procedure calls on it. The connection string is built from the parameters, with the driver's
 * library looked up among the data sources and drivers so that psqlODBC gets server-side fetching.
 * Every statement takes a fresh handle from NewStatement, which first discards the one open cursor
 * kept at a time; TRunning records the running handle under a mutex that DoCancel also takes
 * before calling SQLCancel. Parameters are bound from TBoundValue buffers that live until
 * execution ends, and output values are read back after all results.
 */
#include "core/client/TOdbcConnection.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <map>
#include <sqlext.h>

#include "core/client/TConnectDeadline.h"
#include "core/client/TOdbcCursor.h"
#include "core/client/TOdbcText.h"

namespace
{

// This option is taken out of the connection string and applied as the login timeout attribute
// instead.
constexpr const char* LoginTimeoutOption = "LoginTimeout";
// psqlODBC's option to read through a server cursor, and its rows a fetch: one page of a grid.
constexpr const char* DeclareFetchOption = "UseDeclareFetch";
constexpr const char* DeclareFetchRows = "1000";
// Size of the text buffer given to an output or input-output parameter: 64 KiB.
constexpr SQLLEN OutputBytes = 64 * 1024;

// Compares ASCII case-insensitively and needs equal lengths: "dsn" matches "DSN", "DSN1" does not.
bool SameKey(const AnsiString& a, const AnsiString& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// A key goes unquoted into the string, so a ";", "=" or brace in it would change the attribute
// list; only letters, digits, "_" and blanks pass.
void CheckAttributeName(const AnsiString& key)
{
    const bool valid = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ' ';
    });
    if (!valid)
        throw EDatabaseError("Invalid ODBC connection attribute name \"" + key +
                             "\": only letters, digits, \"_\" and blanks are allowed");
}

// A value that could end its attribute or start a braced one goes in braces, "}" doubled.
// Plain values stay plain: some drivers read braces literally in names such as UID.
AnsiString Attribute(const AnsiString& key, const AnsiString& value)
{
    const bool blankAtEnd =
        !value.empty() && (std::isspace(static_cast<unsigned char>(value.front())) ||
                           std::isspace(static_cast<unsigned char>(value.back())));
    // "pass" gives "PWD=pass;"; "a;b}" gives "PWD={a;b}}};"; " x" goes in braces because of its
    // leading blank.
    if (value.find_first_of(";{}") == AnsiString::npos && !blankAtEnd)
        return key + "=" + value + ";";
    AnsiString braced = "{";
    for (char c : value) {
        braced += c;
        if (c == '}')
            braced += '}';
    }
    return key + "=" + braced + "};";
}

// psqlODBC's libraries: psqlodbcw.so (Unicode) and psqlodbca.so (ANSI).
bool IsPsqlOdbc(const AnsiString& driverLibrary)
{
    const std::size_t slash = driverLibrary.rfind('/');
    // Matches when the 8 characters after the last slash are "psqlodbc": "/usr/lib/psqlodbcw.so"
    // matches, and a file name shorter than 8 characters does not.
    return driverLibrary.compare(slash == AnsiString::npos ? 0 : slash + 1, 8, "psqlodbc") == 0;
}

// The "LoginTimeout" option when given (a data source's own limit), else the connect limit.
int LoginTimeout(const TConnectParams& params)
{
    // The first key matching case-insensitively wins; "30" gives 30 seconds, while "30s", "" or
    // "-1" raise an error.
    for (const auto& [key, value] : params.Options) {
        if (!SameKey(key, LoginTimeoutOption))
            continue;
        int seconds = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        if (ec != std::errc() || end != value.data() + value.size() || seconds < 0)
            throw EDatabaseError("Invalid login timeout \"" + value + "\"");
        return seconds;
    }
    // A negative connect limit becomes 0, which ODBC takes as no login limit.
    return std::max(params.ConnectTimeout, 0);
}

std::int64_t RowCount(const TOdbcHandle& statement)
{
    SQLLEN rows = 0;
    statement.Check(SQLRowCount(statement.Get(), &rows));
    // SQLRowCount can report -1 when the count is unknown; that and any other negative become 0.
    return rows > 0 ? rows : 0;
}

// ---- parameters -----------------------------------------------------------------------

struct TBoundValue {
    // Text of a value bound as characters or bytes, with a terminator and, for outputs, room for
    // the driver's answer.
    AnsiString Text;
    std::int64_t Integer = 0;
    double Real = 0;
    // Length or SQL_NULL_DATA handed to the driver, which rewrites it with an output's length.
    SQLLEN Indicator = 0;
};

// The text's length chooses between the plain and long variants: a 5000-character text is
// SQL_LONGVARCHAR, a 5000-byte blob still SQL_VARBINARY.
SQLSMALLINT SqlTypeOf(TFieldType type, const AnsiString& text)
{
    const std::size_t length = text.size();
    switch (type) {
    case ftSmallint:
        return SQL_SMALLINT;
    case ftInteger:
        return SQL_INTEGER;
    case ftLargeint:
        return SQL_BIGINT;
    case ftFloat:
        return SQL_DOUBLE;
    case ftBCD:
        return SQL_NUMERIC;
    case ftBoolean:
        return SQL_BIT;
    case ftDate:
        return SQL_TYPE_DATE;
    case ftTime:
        // ODBC's time has no fraction of a second: such a time travels as text.
        return text.find('.') == AnsiString::npos ? SQL_TYPE_TIME : SQL_VARCHAR;
    case ftDateTime:
        return SQL_TYPE_TIMESTAMP;
    case ftBlob:
        return length > 8000 ? SQL_LONGVARBINARY : SQL_VARBINARY;
    default:
        return length > 4000 ? SQL_LONGVARCHAR : SQL_VARCHAR;
    }
}

// Digits after the "." of a decimal or of seconds.
SQLSMALLINT FractionDigits(const AnsiString& text)
{
    const auto dot = text.find('.');
    // "12.345" gives 3 and "10:30:15.25" gives 2; a text without a dot gives 0.
    return dot == AnsiString::npos ? 0 : SQLSMALLINT(text.size() - dot - 1);
}

// Accepts t/f and true/false in any case as the driver's bit; any other text goes on unchanged.
AnsiString BooleanText(const AnsiString& text)
{
    if (SameKey(text, "t") || SameKey(text, "true"))
        return "1";
    if (SameKey(text, "f") || SameKey(text, "false"))
        return "0";
    return text;
}

template <class Number> bool ParseNumber(const AnsiString& text, Number& number)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    return ec == std::errc() && end == text.data() + text.size();
}

void BindParameter(const TOdbcHandle& statement, SQLUSMALLINT index, const TValue& value,
                   SQLSMALLINT direction, TBoundValue& bound)
{
    // Only inputs are bound as native numbers; outputs always get a text buffer the driver can
    // write into.
    const bool input = direction == SQL_PARAM_INPUT;
    const bool isInteger =
        value.Type == ftSmallint || value.Type == ftInteger || value.Type == ftLargeint;
    const SQLSMALLINT sqlType = SqlTypeOf(value.Type, value.Text);
    SQLULEN columnSize = std::max<SQLULEN>(1, value.Text.size());
    SQLSMALLINT digits = 0;
    SQLSMALLINT cType = value.Type == ftBlob ? SQL_C_BINARY : SQL_C_CHAR;
    SQLPOINTER data = nullptr;
    SQLLEN capacity = 0;
    bound.Indicator = value.IsNull ? SQL_NULL_DATA : 0;

    // Integer "42" binds as SQL_C_SBIGINT at bound.Integer; "42.0" fails the parse and goes as
    // text with its SQL type still SQL_INTEGER.
    if (input && !value.IsNull && isInteger && ParseNumber(value.Text, bound.Integer)) {
        cType = SQL_C_SBIGINT, data = &bound.Integer;
    } else if (input && !value.IsNull && value.Type == ftFloat &&
               ParseNumber(value.Text, bound.Real)) {
        cType = SQL_C_DOUBLE, data = &bound.Real;
    } else {
        bound.Text = value.Type == ftBoolean ? BooleanText(value.Text) : value.Text;
        if (!value.IsNull)
            bound.Indicator = SQLLEN(bound.Text.size());
        if (!input) {
            // A 10-character output gets a 65536-byte buffer and is declared as at least 4000
            // characters (8000 bytes for a blob).
            bound.Text.resize(std::max<std::size_t>(bound.Text.size(), OutputBytes));
            columnSize = std::max<SQLULEN>(columnSize, value.Type == ftBlob ? 8000 : 4000);
        }
        bound.Text.push_back('\0'); // room for the terminator a driver writes back
        data = bound.Text.data();
        capacity = SQLLEN(bound.Text.size());
        // The scale comes from the value's text: "1.50" declares 2 digits.
        if (value.Type == ftBCD || value.Type == ftDateTime)
            digits = FractionDigits(value.Text);
    }
    statement.Check(SQLBindParameter(statement.Get(), index, direction, cType, sqlType, columnSize,
                                     digits, data, capacity, &bound.Indicator));
}

// The indicator holds the length the driver reported, which can exceed the buffer when the value
// was cut; it is held between 0 and the buffer size, less the terminator for text, so a 65537-byte
// text buffer yields at most 65536 characters.
TValue OutputValue(TFieldType type, const TBoundValue& bound)
{
    if (bound.Indicator == SQL_NULL_DATA)
        return TValue::Null(type);
    const SQLLEN room = SQLLEN(bound.Text.size()) - (type == ftBlob ? 0 : 1);
    const auto length = std::size_t(std::clamp<SQLLEN>(bound.Indicator, 0, room));
    TValue value = TValue::Of(type, {});
    TOdbcCursor::AppendCanonical(type, bound.Text.data(), length, value.Text);
    return value;
}

SQLSMALLINT ParameterDirection(TParamDirection direction)
{
    switch (direction) {
    case pdOutput:
    case pdResult:
        return SQL_PARAM_OUTPUT;
    case pdInputOutput:
        return SQL_PARAM_INPUT_OUTPUT;
    default:
        return SQL_PARAM_INPUT;
    }
}

// Maps the COLUMN_TYPE of SQLProcedureColumns; result-set columns are skipped by the caller before
// this is reached.
TParamDirection DirectionOf(int columnType)
{
    switch (columnType) {
    case SQL_PARAM_INPUT:
        return pdInput;
    case SQL_PARAM_INPUT_OUTPUT:
        return pdInputOutput;
    case SQL_PARAM_OUTPUT:
        return pdOutput;
    case SQL_RETURN_VALUE:
        return pdResult;
    default:
        return pdUnknown;
    }
}

// ---- procedure names ------------------------------------------------------------------

std::vector<AnsiString> NameParts(const AnsiString& name)
{
    // Splits at every dot and keeps empty parts: "a..b" gives "a", "", "b", which
    // CheckProcedureName refuses.
    std::vector<AnsiString> parts(1);
    for (char c : name) {
        if (c == '.')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// The name goes into the call text: nothing in it may end the call or add one.
void CheckProcedureName(const AnsiString& name)
{
    const auto parts = NameParts(name);
    // At most catalog.schema.procedure, no empty part, and no control character, parenthesis,
    // brace, semicolon, marker, quote or comma: "db.proc" passes, "proc(1)" and "a;b" fail.
    const bool valid =
        parts.size() <= 3 &&
        std::none_of(parts.begin(), parts.end(), [](const AnsiString& p) { return p.empty(); }) &&
        std::none_of(name.begin(), name.end(), [](char c) {
            return std::iscntrl(static_cast<unsigned char>(c)) ||
                   AnsiString("(){};?'\",").find(c) != AnsiString::npos;
        });
    if (!valid)
        throw EDatabaseError("Invalid procedure name \"" + name + "\"");
}

// Prefixes "_", "%" and the escape's first character with the escape so the catalog call matches
// them literally: with escape "\" the name "my_proc" becomes "my\_proc". An empty escape leaves
// the text as it is.
AnsiString EscapePattern(const AnsiString& text, const AnsiString& escape)
{
    AnsiString out;
    for (char c : text) {
        if (!escape.empty() && (c == '_' || c == '%' || escape.find(c) == 0))
            out += escape;
        out += c;
    }
    return out;
}

AnsiString CellText(const TCellRef& cell)
{
    return cell.IsNull ? AnsiString() : AnsiString(cell.Data, cell.Size);
}

int CellNumber(const TCellRef& cell)
{
    // A null or non-numeric cell reads as 0.
    int number = 0;
    ParseNumber(CellText(cell), number);
    return number;
}

// The first two numbers of a version text, leading zeros dropped ("10.11.000019" -> 10, 11).
std::pair<int, int> VersionNumbers(const AnsiString& text)
{
    int numbers[2] = {0, 0};
    std::size_t found = 0;
    // Non-digits are skipped, and a text with a single number gives it as major and 0 as minor:
    // "15" gives 15, 0.
    for (std::size_t i = 0; i < text.size() && found < 2;) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        int value = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
            value = value * 10 + (text[i] - '0');
        numbers[found++] = value;
    }
    return {numbers[0], numbers[1]};
}

} // namespace

// Marks a statement as the one Cancel stops, for as long as it runs.
class TOdbcConnection::TRunning
{
  public:
    // The mark is set on construction and cleared on destruction unless handed over, so it is also
    // cleared when the run throws.
    TRunning(TOdbcConnection& owner, SQLHSTMT statement) : owner_(owner)
    {
        owner_.SetRunning(statement);
    }
    ~TRunning()
    {
        if (!handedOver_)
            owner_.SetRunning(SQL_NULL_HANDLE);
    }
    TRunning(const TRunning&) = delete;
    TRunning& operator=(const TRunning&) = delete;
    // The statement lives on in a cursor, which ends the mark itself.
    void HandOver() { handedOver_ = true; }

  private:
    TOdbcConnection& owner_;
    bool handedOver_ = false;
};

TOdbcConnection::TOdbcConnection(TConnectParams params) : TClientConnection(std::move(params)) {}

TOdbcConnection::~TOdbcConnection()
{
    // An open cursor is discarded before the handles go.
    DiscardOpenCursor();
}

AnsiString TOdbcConnection::ConnectionString(const TConnectParams& params,
                                             const AnsiString& driverLibrary)
{
    // DSN, UID and PWD come first, then the options in their order without LoginTimeout, then the
    // psqlODBC defaults when no option names UseDeclareFetch, and DATABASE last. Server "pg", user
    // "u", password "p" and psqlODBC without options give
    // "DSN=pg;UID=u;PWD=p;UseDeclareFetch=1;Fetch=1000;".
    AnsiString text = Attribute("DSN", params.Server) + Attribute("UID", params.User) +
                      Attribute("PWD", params.Password);
    bool declareFetchChosen = false;
    for (const auto& [key, value] : params.Options) {
        CheckAttributeName(key);
        if (!SameKey(key, LoginTimeoutOption))
            text += Attribute(key, value);
        declareFetchChosen = declareFetchChosen || SameKey(key, DeclareFetchOption);
    }
    if (IsPsqlOdbc(driverLibrary) && !declareFetchChosen)
        text += Attribute(DeclareFetchOption, "1") + Attribute("Fetch", DeclareFetchRows);
    if (!params.Database.empty())
        text += Attribute("DATABASE", params.Database);
    return text;
}

// Lists user or system data sources with a temporary environment, each as name and driver
// description; SQL_NO_DATA ends the list. A cut name reports its full length, so lengths are
// capped at the buffer size minus one.
std::vector<std::pair<AnsiString, AnsiString>> TOdbcConnection::DataSources(bool user)
{
    TOdbcHandle env(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    env.Check(SQLSetEnvAttr(env.Get(), SQL_ATTR_ODBC_VERSION, SQLPOINTER(SQL_OV_ODBC3), 0));
    std::vector<std::pair<AnsiString, AnsiString>> sources;
    SQLUSMALLINT direction = user ? SQL_FETCH_FIRST_USER : SQL_FETCH_FIRST_SYSTEM;
    for (;;) {
        SQLWCHAR name[256], description[1024];
        SQLSMALLINT nameLength = 0, descriptionLength = 0;
        const SQLRETURN rc = env.Check(
            SQLDataSourcesW(env.Get(), direction, name, SQLSMALLINT(std::size(name)), &nameLength,
                            description, SQLSMALLINT(std::size(description)), &descriptionLength));
        if (rc == SQL_NO_DATA)
            break;
        sources.emplace_back(
            OdbcUtf8(name, std::min<std::size_t>(nameLength, std::size(name) - 1)),
            OdbcUtf8(description,
                     std::min<std::size_t>(descriptionLength, std::size(description) - 1)));
        direction = SQL_FETCH_NEXT;
    }
    return sources;
}

AnsiString TOdbcConnection::DriverLibrary(const AnsiString& dataSource)
{
    AnsiString driver;
    // User data sources are searched before system ones and the first match is kept, so a user
    // source hides a system source of the same name.
    for (const bool user : {true, false})
        for (const auto& [name, description] : DataSources(user))
            if (driver.empty() && SameKey(name, dataSource))
                driver = description;
    // A data source may name its driver's file itself.
    if (driver.empty() || driver.find('/') != AnsiString::npos)
        return driver;
    TOdbcHandle env(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    env.Check(SQLSetEnvAttr(env.Get(), SQL_ATTR_ODBC_VERSION, SQLPOINTER(SQL_OV_ODBC3), 0));
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLWCHAR name[256], attributes[4096];
        SQLSMALLINT nameLength = 0, attributesLength = 0;
        const SQLRETURN rc = env.Check(
            SQLDriversW(env.Get(), direction, name, SQLSMALLINT(std::size(name)), &nameLength,
                        attributes, SQLSMALLINT(std::size(attributes)), &attributesLength));
        // A driver not among the installed ones gives no library, and so no psqlODBC defaults.
        if (rc == SQL_NO_DATA)
            return {};
        direction = SQL_FETCH_NEXT;
        if (!SameKey(OdbcUtf8(name, std::min<std::size_t>(nameLength, std::size(name) - 1)),
                     driver))
            continue;
        // "key=value" pairs, each ended by a zero, the last by two.
        const std::size_t length = std::min<std::size_t>(attributesLength, std::size(attributes));
        // Each pair ends at a zero; the scan stops at the first "Driver=" pair, whose value is the
        // library path.
        for (std::size_t start = 0; start < length;) {
            std::size_t end = start;
            while (end < length && attributes[end] != 0)
                ++end;
            const AnsiString pair = OdbcUtf8(attributes + start, end - start);
            if (pair.size() > 7 && SameKey(pair.substr(0, 7), "Driver="))
                return pair.substr(7);
            start = end + 1;
        }
        // The matching driver without a Driver entry gives no library either.
        return {};
    }
}

void TOdbcConnection::DoConnect()
{
    const AnsiString text = ConnectionString(Params(), DriverLibrary(Params().Server));
    const int timeout = LoginTimeout(Params());
    // The environment is created once and kept across reconnects; the connection handle goes into
    // dbc_ only after the connect has succeeded.
    if (!env_) {
        TOdbcHandle env(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
        env.Check(SQLSetEnvAttr(env.Get(), SQL_ATTR_ODBC_VERSION, SQLPOINTER(SQL_OV_ODBC3), 0));
        env_ = std::move(env);
    }
    TOdbcHandle dbc(SQL_HANDLE_DBC, env_.Get());
    // A driver that cannot limit its login (SQLite's refuses the attribute) connects without.
    SQLSetConnectAttr(dbc.Get(), SQL_ATTR_LOGIN_TIMEOUT, SQLPOINTER(std::uintptr_t(timeout)),
                      SQL_IS_UINTEGER);
    TOdbcWide wide = OdbcWide(text);
    const TConnectDeadline deadline(timeout, Params().Server);
    const SQLRETURN rc = SQLDriverConnectW(dbc.Get(), nullptr, wide.data(), SQL_NTS, nullptr, 0,
                                           nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc))
        throw deadline.Failure(dbc.Error());
    SQLUINTEGER getData = 0;
    // Cells of bound columns can be re-read with SQLGetData only when the driver supports both
    // block cursors and bound columns there; a failed query leaves rereadsBlockCells_ unchanged.
    if (SQL_SUCCEEDED(SQLGetInfo(dbc.Get(), SQL_GETDATA_EXTENSIONS, &getData, 0, nullptr)))
        rereadsBlockCells_ = (getData & SQL_GD_BLOCK) && (getData & SQL_GD_BOUND);
    dbc_ = std::move(dbc);
}

void TOdbcConnection::DoDisconnect()
{
    DiscardOpenCursor();
    dbc_.Reset();
}

bool TOdbcConnection::DoInTransaction()
{
    // An open transaction is known here only by autocommit being off.
    SQLULEN autocommit = SQL_AUTOCOMMIT_ON;
    dbc_.Check(SQLGetConnectAttr(dbc_.Get(), SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr));
    return autocommit == SQL_AUTOCOMMIT_OFF;
}

void TOdbcConnection::DoStartTransaction()
{
    // Turning autocommit off starts the transaction, which ends with EndTransaction.
    DiscardOpenCursor();
    SetAutocommit(false);
}

void TOdbcConnection::DoCommit()
{
    EndTransaction(SQL_COMMIT);
}

void TOdbcConnection::DoRollback()
{
    EndTransaction(SQL_ROLLBACK);
}

// A failed end leaves autocommit off: the driver still reports the transaction, and the
// caller decides how to end it.
void TOdbcConnection::EndTransaction(SQLSMALLINT completion)
{
    DiscardOpenCursor();
    dbc_.Check(SQLEndTran(SQL_HANDLE_DBC, dbc_.Get(), completion));
    SetAutocommit(true);
}

void TOdbcConnection::SetAutocommit(bool on)
{
    const SQLULEN value = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    dbc_.Check(
        SQLSetConnectAttr(dbc_.Get(), SQL_ATTR_AUTOCOMMIT, SQLPOINTER(value), SQL_IS_UINTEGER));
}

TOdbcHandle TOdbcConnection::NewStatement()
{
    // At most one statement's result stays pending on the connection: any open cursor is discarded
    // before a new handle is allocated.
    DiscardOpenCursor();
    return TOdbcHandle(SQL_HANDLE_STMT, dbc_.Get());
}

void TOdbcConnection::Run(const TOdbcHandle& statement, const AnsiString& sql,
                          const std::vector<TValue>& params)
{
    TOdbcWide text = OdbcWide(sql);
    // Without values the SQL runs directly; with values it is prepared and each marker is bound
    // from an element of bound, which lives until SQLExecute has read it.
    if (params.empty()) {
        statement.Check(SQLExecDirectW(statement.Get(), text.data(), SQL_NTS));
        return;
    }
    statement.Check(SQLPrepareW(statement.Get(), text.data(), SQL_NTS));
    std::vector<TBoundValue> bound(params.size());
    for (std::size_t i = 0; i < params.size(); ++i)
        BindParameter(statement, SQLUSMALLINT(i + 1), params[i], SQL_PARAM_INPUT, bound[i]);
    statement.Check(SQLExecute(statement.Get()));
    SQLFreeStmt(statement.Get(), SQL_RESET_PARAMS); // the values die with this call
}

std::int64_t TOdbcConnection::DoExecute(const AnsiString& sql, const std::vector<TValue>& params)
{
    TOdbcHandle statement = NewStatement();
    // The mark lasts until the function returns or throws, so DoCancel reaches this statement only
    // while it runs.
    TRunning running(*this, statement.Get());
    Run(statement, sql, params);
    return RowCount(statement);
}

std::unique_ptr<TClientCursor> TOdbcConnection::DoOpen(const AnsiString& sql,
                                                       const std::vector<TValue>& params)
{
    TOdbcHandle statement = NewStatement();
    TRunning running(*this, statement.Get());
    Run(statement, sql, params);
    SQLSMALLINT columns = 0;
    statement.Check(SQLNumResultCols(statement.Get(), &columns));
    // Without result columns the row count is stored and a cursor without a handle is returned;
    // the mark ends as running goes out of scope.
    if (columns == 0) {
        SetRowsAffected(RowCount(statement));
        return std::make_unique<TOdbcCursor>(TOdbcHandle(), false, nullptr);
    }
    // The cursor's callback clears the mark and openCursor_ when the cursor ends itself; HandOver
    // keeps TRunning from clearing the mark now, while the statement still sends rows.
    auto cursor = std::make_unique<TOdbcCursor>(std::move(statement), rereadsBlockCells_, [this] {
        SetRunning(SQL_NULL_HANDLE);
        openCursor_ = nullptr;
    });
    openCursor_ = cursor.get();
    running.HandOver();
    return cursor;
}

void TOdbcConnection::DiscardOpenCursor()
{
    if (!openCursor_)
        return;
    // The mark is cleared under the lock first, so DoCancel cannot reach a handle that is being
    // discarded.
    SetRunning(SQL_NULL_HANDLE);
    std::exchange(openCursor_, nullptr)->Discard();
}

void TOdbcConnection::SetRunning(SQLHSTMT statement)
{
    std::lock_guard lock(runningMutex_);
    running_ = statement;
}

void TOdbcConnection::DoCancel()
{
    std::lock_guard lock(runningMutex_);
    // The lock keeps the handle from being replaced between the check and SQLCancel.
    if (running_ != SQL_NULL_HANDLE)
        SQLCancel(running_);
}

AnsiString TOdbcConnection::InfoText(SQLUSMALLINT info) const
{
    SQLWCHAR text[256];
    SQLSMALLINT bytes = 0;
    // SQLGetInfoW takes and returns sizes in bytes; the character count is capped at 255 when the
    // answer was cut.
    dbc_.Check(SQLGetInfoW(dbc_.Get(), info, text, SQLSMALLINT(sizeof text), &bytes));
    const auto length = std::min<std::size_t>(bytes / sizeof(SQLWCHAR), std::size(text) - 1);
    return OdbcUtf8(text, length);
}

TServerVersion TOdbcConnection::DoServerVersion()
{
    const AnsiString version = InfoText(SQL_DBMS_VER);
    // A version text "16.00.0000" gives major 16 and minor 0, and the name and version together
    // make the text.
    const auto [major, minor] = VersionNumbers(version);
    return {major, minor, InfoText(SQL_DBMS_NAME) + " " + version};
}

std::vector<TClientParam> TOdbcConnection::DoDescribeProcedure(const AnsiString& name)
{
    CheckProcedureName(name);
    auto parts = NameParts(name);
    const AnsiString procedure = parts.back();
    parts.pop_back();
    AnsiString catalog, schema;
    // "a.b.proc" gives catalog a and schema b; in "a.proc", a is the schema when SQL_SCHEMA_USAGE
    // reports any use of schemas, else the catalog; a bare name searches every catalog and schema.
    if (parts.size() == 2) {
        catalog = parts[0], schema = parts[1];
    } else if (parts.size() == 1) {
        SQLUINTEGER schemaUsage = 0;
        dbc_.Check(SQLGetInfo(dbc_.Get(), SQL_SCHEMA_USAGE, &schemaUsage, 0, nullptr));
        (schemaUsage != 0 ? schema : catalog) = parts[0];
    }
    const AnsiString escape = InfoText(SQL_SEARCH_PATTERN_ESCAPE);

    TOdbcHandle statement = NewStatement();
    TRunning running(*this, statement.Get());
    // The catalog argument is not a search pattern in this call, so it is passed without escaping.
    TOdbcWide wideCatalog = OdbcWide(catalog);
    TOdbcWide wideSchema = OdbcWide(EscapePattern(schema, escape));
    TOdbcWide wideProcedure = OdbcWide(EscapePattern(procedure, escape));
    statement.Check(SQLProcedureColumnsW(statement.Get(),
                                         catalog.empty() ? nullptr : wideCatalog.data(), SQL_NTS,
                                         schema.empty() ? nullptr : wideSchema.data(), SQL_NTS,
                                         wideProcedure.data(), SQL_NTS, nullptr, 0));

    // Rows of the first procedure found only (the name may exist in several schemas),
    // ordered by position; the result set's own columns are no parameters.
    std::multimap<int, TClientParam> byPosition;
    AnsiString owner;
    TOdbcCursor cursor(std::move(statement), false, nullptr);
    std::vector<TCellRef> row;
    while (cursor.Fetch(row)) {
        const AnsiString rowOwner = CellText(row[0]) + "." + CellText(row[1]);
        // The owner text always holds a dot, so only the first row sets it, and later rows must
        // share that catalog and schema.
        if (byPosition.empty() && owner.empty())
            owner = rowOwner;
        const int columnType = CellNumber(row[4]);
        if (rowOwner != owner || columnType == SQL_RESULT_COL)
            continue;
        TClientParam param;
        param.Name = CellText(row[3]);
        param.Direction = DirectionOf(columnType);
        param.Type = TOdbcCursor::FieldType(SQLSMALLINT(CellNumber(row[5])));
        param.Value = TValue::Null(param.Type);
        // The return value sorts at -1, before position 1; the multimap keeps equal positions in
        // the order they came.
        const int position = param.Direction == pdResult ? -1 : CellNumber(row[17]);
        byPosition.emplace(position, std::move(param));
    }
    std::vector<TClientParam> params;
    for (auto& [position, param] : byPosition)
        params.push_back(std::move(param));
    return params;
}

std::vector<std::pair<AnsiString, AnsiString>> TOdbcConnection::DoTableNames(bool includeSystem)
{
    TOdbcHandle statement = NewStatement();
    TRunning running(*this, statement.Get());
    // The type list is a comma-separated list of quoted table types, as SQLTablesW expects.
    TOdbcWide types = OdbcWide(includeSystem ? "'TABLE','SYSTEM TABLE'" : "'TABLE'");
    statement.Check(
        SQLTablesW(statement.Get(), nullptr, 0, nullptr, 0, nullptr, 0, types.data(), SQL_NTS));
    std::vector<std::pair<AnsiString, AnsiString>> names;
    TOdbcCursor cursor(std::move(statement), false, nullptr);
    std::vector<TCellRef> row;
    while (cursor.Fetch(row))
        names.emplace_back(CellText(row[1]), CellText(row[2]));
    return names;
}

void TOdbcConnection::DoCallProcedure(const AnsiString& name, std::vector<TClientParam>& params)
{
    CheckProcedureName(name);
    // The function's result is the call's first marker, the others follow in their order.
    std::vector<std::size_t> order;
    // Parameters (a input, r result, b output) give order 1, 0, 2 and the call "{? = call name(?,
    // ?)}".
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].Direction == pdResult)
            order.insert(order.begin(), i);
        else
            order.push_back(i);
    }
    const bool hasResult = !params.empty() && params[order.front()].Direction == pdResult;
    const std::size_t arguments = params.size() - (hasResult ? 1 : 0);
    AnsiString call = hasResult ? "{? = call " : "{call ";
    call += name;
    for (std::size_t i = 0; i < arguments; ++i)
        call += i == 0 ? "(?" : ", ?";
    call += arguments > 0 ? ")}" : "}";

    TOdbcHandle statement = NewStatement();
    TRunning running(*this, statement.Get());
    TOdbcWide text = OdbcWide(call);
    statement.Check(SQLPrepareW(statement.Get(), text.data(), SQL_NTS));
    std::vector<TBoundValue> bound(params.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const TClientParam& param = params[order[k]];
        // The parameter's type overrides the value's own, so a null value from DoDescribeProcedure
        // binds as the parameter's type.
        TValue value = param.Value;
        value.Type = param.Type;
        // Markers are numbered in call order, but bound is indexed by the caller's position so
        // that outputs can be read back into params[i].
        BindParameter(statement, SQLUSMALLINT(k + 1), value, ParameterDirection(param.Direction),
                      bound[order[k]]);
    }
    statement.Check(SQLExecute(statement.Get()));
    // Drivers hand the outputs over once every result of the call has been passed.
    while (statement.Check(SQLMoreResults(statement.Get())) != SQL_NO_DATA) {
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        // Result, output and input-output parameters get their new values; input and unknown ones
        // keep theirs.
        if (params[i].Direction != pdInput && params[i].Direction != pdUnknown)
            params[i].Value = OutputValue(params[i].Type, bound[i]);
    }
}
