/*
 * Prepares one DSQL statement on a database and transaction handle. It then describes the output
 * and input areas, asks the engine for the statement type, builds the column info and lays out one
 * row buffer that every output XSQLVAR points into. Bind points each input XSQLVAR at a
 * per-parameter text or blob id held in inData_. Execute runs the statement, and then Fetch, or
 * execute2 for a singleton, fills the row buffer, which ReadRow turns into text cells. The buffer
 * and scratch are reused for every row, so cells from ReadRow hold only until the next Fetch or
 * ReadRow.
 */
#include "core/client/TFbStatement.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/EDatabaseError.h"
#include "core/client/TFbBlob.h"
#include "core/client/TFbStatus.h"

namespace
{

// Character-set id that makes a CHAR or VARCHAR column a blob field whose bytes are kept
// untrimmed.
constexpr short CharsetOctets = 1;
// A blob with this subtype is reported as a memo column; other subtypes are reported as a plain
// blob.
constexpr short TextBlobSubtype = 1;

int BaseType(const XSQLVAR& var)
{
    // The low bit of sqltype only flags nullability; masking it lets the value compare with SQL_*
    // constants, e.g. 449 (SQL_VARYING|1) becomes 448.
    return var.sqltype & ~1;
}

int BytesPerCharacter(short charset)
{
    // Bytes one character may take in each set; unlisted ids count as single-byte.
    switch (charset) {
    case 3: // UNICODE_FSS
        return 3;
    case 4:  // UTF8
    case 69: // GB18030
        return 4;
    case 5:
    case 6:
    case 44:
    case 56:
    case 57:
    case 67:
    case 68: // the double-byte Asian sets
        return 2;
    default:
        return 1;
    }
}

short Charset(const XSQLVAR& var)
{
    // For text the low byte of sqlsubtype is the character-set id; higher bits are dropped.
    return static_cast<short>(var.sqlsubtype & 0xFF);
}

bool IsText(const XSQLVAR& var)
{
    return BaseType(var) == SQL_TEXT || BaseType(var) == SQL_VARYING;
}

TFieldType TypeOf(const XSQLVAR& var)
{
    switch (BaseType(var)) {
    case SQL_TEXT:
    case SQL_VARYING:
        return Charset(var) == CharsetOctets ? ftBlob : ftString;
    case SQL_SHORT:
        // A negative scale marks a fixed-point value stored in an integer; scale 0 is a plain
        // integer of that width.
        return var.sqlscale < 0 ? ftBCD : ftSmallint;
    case SQL_LONG:
        return var.sqlscale < 0 ? ftBCD : ftInteger;
    case SQL_INT64:
        return var.sqlscale < 0 ? ftBCD : ftLargeint;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return ftFloat;
    case SQL_TYPE_DATE:
        return ftDate;
    case SQL_TYPE_TIME:
        return ftTime;
    case SQL_TIMESTAMP:
        return ftDateTime;
    case SQL_BOOLEAN:
        return ftBoolean;
    case SQL_BLOB:
        return var.sqlsubtype == TextBlobSubtype ? ftMemo : ftBlob;
    case SQL_NULL:
        return ftString;
    default:
        return ftUnknown;
    }
}

int StorageDigits(int baseType)
{
    // Digits a scaled column reports as its precision: 4 for a 16-bit store, 9 for a 32-bit store,
    // otherwise 18.
    return baseType == SQL_SHORT ? 4 : baseType == SQL_LONG ? 9 : 18;
}

// Room for one value of the column in the row buffer.
std::size_t StorageSize(const XSQLVAR& var)
{
    switch (BaseType(var)) {
    case SQL_VARYING:
        // A VARCHAR slot is a 2-byte length followed by up to sqllen bytes.
        return var.sqllen + 2;
    case SQL_NULL:
        return 1;
    default:
        return var.sqllen;
    }
}

std::size_t Aligned(std::size_t offset)
{
    // Rounds up to a multiple of 8, e.g. 13 becomes 16 and 16 stays 16.
    return (offset + 7) & ~std::size_t(7);
}

void AppendScaled(std::int64_t value, int scale, AnsiString& out)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the most negative int64 in range.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    AnsiString digits = std::to_string(magnitude);
    const std::size_t decimals = static_cast<std::size_t>(-scale);
    // Pads with zeros so a digit stands before the point: -5 at scale -3 gives "5", then "0005",
    // then "0.005", and "-0.005" is written out.
    if (digits.size() <= decimals)
        digits.insert(0, decimals + 1 - digits.size(), '0');
    if (decimals > 0)
        digits.insert(digits.size() - decimals, 1, '.');
    if (negative)
        out += '-';
    out += digits;
}

template <class Number> void AppendShortest(Number value, AnsiString& out)
{
    char buffer[64];
    // to_chars without a format writes the shortest text that reads back to the same value, e.g.
    // 0.1 as "0.1".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendDate(const ISC_DATE& date, AnsiString& out)
{
    // The decoded tm counts years from 1900 and months from 0, hence the offsets below.
    std::tm parts{};
    isc_decode_sql_date(&date, &parts);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday);
    out += buffer;
}

// Firebird keeps times in ten-thousandths of a second.
void AppendTime(const ISC_TIME& time, AnsiString& out)
{
    std::tm parts{};
    isc_decode_sql_time(&time, &parts);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", parts.tm_hour, parts.tm_min,
                  parts.tm_sec);
    out += buffer;
    // The sub-second remainder is written only when non-zero, as four digits: 123 gives ".0123".
    if (const unsigned fraction = time % 10000; fraction != 0) {
        std::snprintf(buffer, sizeof buffer, ".%04u", fraction);
        out += buffer;
    }
}

// A CHAR column comes padded to its byte length; keep as many characters as it declares.
std::size_t CharacterPrefix(const char* data, std::size_t size, std::size_t characters)
{
    std::size_t at = 0;
    // Each step takes one byte and then skips UTF-8 continuation bytes (10xxxxxx). For a UTF8
    // CHAR(2) holding "é" and padding (8 bytes), it keeps "é" and one space, 3 bytes.
    for (std::size_t count = 0; at < size && count < characters; ++count) {
        ++at;
        while (at < size && (static_cast<unsigned char>(data[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

// Booleans travel as "t"/"f" or "1"/"0"; the engine reads only its own words.
AnsiString BooleanWord(const AnsiString& text)
{
    if (text == "t" || text == "1")
        return "TRUE";
    if (text == "f" || text == "0")
        return "FALSE";
    return text;
}

// Firebird keeps ten-thousandths of a second and refuses more digits: cut the rest.
AnsiString TimeWithinPrecision(const AnsiString& text)
{
    const std::size_t dot = text.rfind('.');
    // Trims only when a colon comes before the last dot and more than four characters follow it:
    // "12:30:45.123456" becomes "12:30:45.1234".
    if (dot == AnsiString::npos || text.find(':') > dot || text.size() - dot - 1 <= 4)
        return text;
    // Any non-digit after the dot leaves the text unchanged for the engine to judge.
    for (std::size_t i = dot + 1; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return text;
    return text.substr(0, dot + 5);
}

AnsiString ParameterText(const XSQLVAR& var, const AnsiString& text)
{
    switch (BaseType(var)) {
    case SQL_BOOLEAN:
        return BooleanWord(text);
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP:
        return TimeWithinPrecision(text);
    default:
        return text;
    }
}

} // namespace

TFbStatement::TFbStatement(isc_db_handle* db, isc_tr_handle* tr, const AnsiString& sql, int dialect)
    : db_(db), tr_(tr), dialect_(dialect), in_(NewSqlda(1)), out_(NewSqlda(1))
{
    TFbStatus status;
    isc_dsql_allocate_statement(status.Vector(), db_, &handle_);
    status.Check();
    // Prepare gets the one-entry output area; Describe below replaces it if the statement has more
    // columns.
    isc_dsql_prepare(status.Vector(), tr_, &handle_, 0, sql.c_str(),
                     static_cast<unsigned short>(dialect_), out_.get());
    status.Check();
    Describe(out_, false);
    Describe(in_, true);
    type_ = TypeOfStatement();
    // Must run before AllocateRowBuffers, which forces the null bit on every output sqltype that
    // is read here to report nullability.
    DescribeColumns();
    AllocateRowBuffers();
}

TFbStatement::~TFbStatement()
{
    if (handle_ != 0) {
        TFbStatus status;
        isc_dsql_free_statement(status.Vector(), &handle_, DSQL_drop);
    }
}

void TFbStatement::Drop()
{
    if (handle_ == 0)
        return;
    TFbStatus status;
    isc_dsql_free_statement(status.Vector(), &handle_, DSQL_drop);
    // Zeroing the handle keeps the destructor from freeing it a second time.
    handle_ = 0;
}

TFbStatement::Sqlda TFbStatement::NewSqlda(int count)
{
    // calloc zeroes every XSQLVAR, so their pointers and lengths start at 0; FreeSqlda releases
    // the area with std::free.
    Sqlda sqlda(static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(count))));
    if (!sqlda)
        throw std::bad_alloc();
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = static_cast<ISC_SHORT>(count);
    return sqlda;
}

// Describes again into a larger area when the first one was too small.
void TFbStatement::Describe(Sqlda& sqlda, bool input)
{
    TFbStatus status;
    auto describe = [&] {
        if (input)
            isc_dsql_describe_bind(status.Vector(), &handle_, 1, sqlda.get());
        else
            isc_dsql_describe(status.Vector(), &handle_, 1, sqlda.get());
        status.Check();
    };
    describe();
    // sqld is the number of items the statement has and sqln the number the area holds: with 5
    // columns and a one-entry area, an area for 5 is made and described again.
    if (sqlda->sqld > sqlda->sqln) {
        sqlda = NewSqlda(sqlda->sqld);
        describe();
    }
}

int TFbStatement::TypeOfStatement()
{
    const char items[] = {isc_info_sql_stmt_type};
    char buffer[16] = {};
    TFbStatus status;
    isc_dsql_sql_info(status.Vector(), &handle_, sizeof items, items, sizeof buffer, buffer);
    status.Check();
    // The reply is the item code, a 2-byte little-endian length and the value. Any other reply
    // gives type 0, which ReturnsCursor treats as no cursor.
    if (buffer[0] != isc_info_sql_stmt_type)
        return 0;
    const short length = static_cast<short>(isc_vax_integer(buffer + 1, 2));
    return static_cast<int>(isc_vax_integer(buffer + 3, length));
}

bool TFbStatement::ReturnsCursor() const
{
    return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
}

void TFbStatement::AllocateRowBuffers()
{
    std::size_t total = 0;
    std::vector<std::size_t> offsets;
    // Each slot starts at an 8-aligned offset: a SMALLINT then a BIGINT take offsets 0 and 8, for
    // a total of 16.
    for (int i = 0; i < out_->sqld; ++i) {
        total = Aligned(total);
        offsets.push_back(total);
        total += StorageSize(out_->sqlvar[i]);
    }
    rowData_.assign(total + 8, 0);
    rowNulls_.assign(out_->sqld, 0);
    for (int i = 0; i < out_->sqld; ++i) {
        XSQLVAR& var = out_->sqlvar[i];
        var.sqldata = rowData_.data() + offsets[i];
        // The output XSQLVARs keep pointers into rowData_ and rowNulls_, so these vectors are
        // sized once here and never reassigned. ReadRow reads a negative indicator as NULL.
        var.sqlind = &rowNulls_[i];
        var.sqltype |= 1; // always ask for the null indicator
    }
}

void TFbStatement::DescribeColumns()
{
    columns_.clear();
    for (int i = 0; i < out_->sqld; ++i) {
        const XSQLVAR& var = out_->sqlvar[i];
        TColumnInfo column;
        // aliasname is not zero-terminated, so its length is passed.
        column.Name.assign(var.aliasname, var.aliasname_length);
        column.Type = TypeOf(var);
        column.Nullable = (var.sqltype & 1) != 0;
        if (IsText(var))
            column.Size = var.sqllen / BytesPerCharacter(Charset(var));
        if (column.Type == ftBCD) {
            column.Precision = StorageDigits(BaseType(var));
            column.Scale = -var.sqlscale;
        }
        columns_.push_back(column);
    }
}

void TFbStatement::Bind(const std::vector<TValue>& params)
{
    // The number of values must equal the number of described parameters; none may be left out.
    if (static_cast<int>(params.size()) != in_->sqld)
        throw EDatabaseError("The statement has " + std::to_string(in_->sqld) + " parameters but " +
                             std::to_string(params.size()) + " values were given");
    // Each input XSQLVAR will point into these vectors, so they must stay unchanged from Bind
    // until Execute.
    inData_.assign(params.size(), {});
    inNulls_.assign(params.size(), 0);
    for (std::size_t i = 0; i < params.size(); ++i)
        BindOne(in_->sqlvar[i], params[i], i);
}

// Every value goes in as text for the engine to convert, except blobs, which are written.
void TFbStatement::BindOne(XSQLVAR& var, const TValue& value, std::size_t index)
{
    var.sqlind = &inNulls_[index];
    AnsiString& data = inData_[index];
    if (value.IsNull) {
        // A NULL goes as a zero-length VARCHAR with indicator -1 whatever the described type; the
        // 8 zero bytes give sqldata something to point at.
        inNulls_[index] = -1;
        data.assign(8, '\0');
        var.sqltype = SQL_VARYING | 1;
        var.sqllen = 0;
        var.sqldata = data.data();
        return;
    }
    if (BaseType(var) == SQL_BLOB) {
        // The value is first written as a new blob in the same transaction, and only its id is
        // bound.
        const ISC_QUAD id = TFbBlob::Write(db_, tr_, value.Text);
        data.assign(reinterpret_cast<const char*>(&id), sizeof id);
        var.sqltype = SQL_BLOB | 1;
        var.sqldata = data.data();
        return;
    }
    const AnsiString text = ParameterText(var, value.Text);
    // Longer values are refused before the length is narrowed to unsigned short and ISC_SHORT
    // below.
    if (text.size() > 32765)
        throw EDatabaseError("A parameter value of " + std::to_string(text.size()) +
                             " bytes is too long for a non-blob parameter");
    if (!IsText(var))
        var.sqlsubtype = 0;
    const auto length = static_cast<unsigned short>(text.size());
    // Native-order 2-byte length then the bytes, the SQL_VARYING layout: on little-endian "abc"
    // becomes 03 00 'a' 'b' 'c'.
    data.resize(2);
    std::memcpy(data.data(), &length, 2);
    data += text;
    var.sqltype = SQL_VARYING | 1;
    var.sqllen = static_cast<ISC_SHORT>(length);
    // The text already carries its decimal point, e.g. "12.50" for a scaled column, so no scale is
    // applied.
    var.sqlscale = 0;
    var.sqldata = data.data();
}

void TFbStatement::Execute()
{
    TFbStatus status;
    const XSQLDA* in = in_->sqld > 0 ? in_.get() : nullptr;
    // Cursors and statements without output use plain execute; otherwise execute2 leaves the
    // returned values in the row buffer.
    if (ReturnsCursor() || !HasOutput())
        isc_dsql_execute(status.Vector(), tr_, &handle_, 1, in);
    else
        isc_dsql_execute2(status.Vector(), tr_, &handle_, 1, in, out_.get());
    status.Check();
}

bool TFbStatement::Fetch()
{
    TFbStatus status;
    const ISC_STATUS result = isc_dsql_fetch(status.Vector(), &handle_, 1, out_.get());
    // isc_dsql_fetch returns 100 when no row is left. The cursor is then closed without being
    // dropped, and that close is not checked.
    if (result == 100) {
        isc_dsql_free_statement(status.Vector(), &handle_, DSQL_close);
        return false;
    }
    status.Check();
    return true;
}

void TFbStatement::ReadRow(AnsiString& scratch, std::vector<TCellRef>& row)
{
    scratch.clear();
    struct Place {
        const char* direct = nullptr;
        std::size_t offset = 0;
        std::size_t size = 0;
    };
    // For each non-null column, places records either a pointer into the row buffer or an offset
    // into scratch. NULL cells keep the TCellRef given by row.assign.
    std::vector<Place> places(out_->sqld);
    row.assign(out_->sqld, TCellRef{});
    for (int i = 0; i < out_->sqld; ++i) {
        if (rowNulls_[i] < 0)
            continue;
        const std::size_t before = scratch.size();
        const char* direct = nullptr;
        std::size_t size = 0;
        CellText(out_->sqlvar[i], scratch, direct, size);
        places[i] = direct ? Place{direct, 0, size} : Place{nullptr, before, size};
        row[i].IsNull = false;
    }
    // Scratch may have moved while it grew: point into it only now.
    for (int i = 0; i < out_->sqld; ++i) {
        if (row[i].IsNull)
            continue;
        row[i].Data = places[i].direct ? places[i].direct : scratch.data() + places[i].offset;
        row[i].Size = static_cast<std::uint32_t>(places[i].size);
    }
}

// A cell's canonical text: texts point into the row buffer, everything else is written to
// the end of scratch (size counts what was written).
void TFbStatement::CellText(const XSQLVAR& var, AnsiString& scratch, const char*& data,
                            std::size_t& size)
{
    const std::size_t before = scratch.size();
    const char* raw = var.sqldata;
    switch (BaseType(var)) {
    case SQL_TEXT:
        data = raw;
        // Octet text keeps all sqllen bytes; other sets are cut to the declared character count.
        size = Charset(var) == CharsetOctets
                   ? var.sqllen
                   : CharacterPrefix(raw, var.sqllen, var.sqllen / BytesPerCharacter(Charset(var)));
        return;
    case SQL_VARYING: {
        unsigned short length = 0;
        std::memcpy(&length, raw, 2);
        // Points past the length into the row buffer, so the cell lasts only until the next fetch.
        data = raw + 2;
        size = length;
        return;
    }
    case SQL_SHORT: {
        ISC_SHORT v;
        std::memcpy(&v, raw, sizeof v);
        AppendScaled(v, var.sqlscale, scratch);
        break;
    }
    case SQL_LONG: {
        ISC_LONG v;
        std::memcpy(&v, raw, sizeof v);
        AppendScaled(v, var.sqlscale, scratch);
        break;
    }
    case SQL_INT64: {
        ISC_INT64 v;
        std::memcpy(&v, raw, sizeof v);
        AppendScaled(v, var.sqlscale, scratch);
        break;
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, raw, sizeof v);
        AppendShortest(v, scratch);
        break;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, raw, sizeof v);
        AppendShortest(v, scratch);
        break;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE v;
        std::memcpy(&v, raw, sizeof v);
        AppendDate(v, scratch);
        break;
    }
    case SQL_TYPE_TIME: {
        ISC_TIME v;
        std::memcpy(&v, raw, sizeof v);
        AppendTime(v, scratch);
        break;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP v;
        std::memcpy(&v, raw, sizeof v);
        AppendDate(v.timestamp_date, scratch);
        scratch += ' ';
        AppendTime(v.timestamp_time, scratch);
        break;
    }
    case SQL_BOOLEAN:
        // Written as "t" or "f", words BooleanWord also accepts on the way in.
        scratch += *reinterpret_cast<const unsigned char*>(raw) ? 't' : 'f';
        break;
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, raw, sizeof id);
        // The whole blob is appended to scratch, read through the statement's transaction.
        TFbBlob::Read(db_, tr_, id, scratch);
        break;
    }
    default:
        // An unknown type gives a non-null cell of size 0.
        break;
    }
    data = nullptr;
    size = scratch.size() - before;
}

std::vector<TValue> TFbStatement::RowValues()
{
    // scratch is local, so each value copies its text out before scratch goes.
    AnsiString scratch;
    std::vector<TCellRef> row;
    ReadRow(scratch, row);
    std::vector<TValue> values;
    for (std::size_t i = 0; i < row.size(); ++i)
        values.push_back(row[i].IsNull
                             ? TValue::Null(columns_[i].Type)
                             : TValue::Of(columns_[i].Type, AnsiString(row[i].Data, row[i].Size)));
    return values;
}

std::int64_t TFbStatement::RowsAffected()
{
    const char items[] = {isc_info_sql_records};
    char buffer[64] = {};
    TFbStatus status;
    isc_dsql_sql_info(status.Vector(), &handle_, sizeof items, items, sizeof buffer, buffer);
    status.Check();
    // After the 3-byte header, each entry is an item code, a 2-byte length and a count. Only
    // insert, update and delete counts are summed, so an UPDATE of 3 rows gives 3.
    if (buffer[0] != isc_info_sql_records)
        return 0;
    std::int64_t rows = 0;
    const char* at = buffer + 3;
    const char* end = buffer + sizeof buffer;
    while (at < end && *at != isc_info_end) {
        const char item = *at;
        const short length = static_cast<short>(isc_vax_integer(at + 1, 2));
        const ISC_LONG count = isc_vax_integer(at + 3, length);
        if (item == isc_info_req_insert_count || item == isc_info_req_update_count ||
            item == isc_info_req_delete_count)
            rows += count;
        at += 3 + length;
    }
    return rows;
}
