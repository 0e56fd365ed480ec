/*
 * Wraps a MySQL server-side prepared statement: the constructor prepares the SQL, Execute binds
 * the parameter values, runs the statement and then binds one output buffer per result column, and
 * Fetch reads rows into those buffers and turns each cell into text. Numeric parameters are parsed
 * from their text into a per-parameter 64-bit slot owned by the object, while other values point
 * straight into the caller's TValue texts, which mysql_stmt_execute reads within the same Execute
 * call. Output buffers are sized by column type and grown by ReadTruncated when a byte value does
 * not fit. After the last row, any further results are read away.
 */
#include "core/client/TMyStatement.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace
{

// Succeeds only when the whole text is one number: "12" parses, while "12a", " 12", "+12" or a
// value out of the type's range fail, because from_chars either reports an error or stops short of
// the end.
template <class Number> bool ParseNumber(const AnsiString& text, Number& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// Copies the raw bytes of an int64, uint64 or double into the 8-byte slot the bind buffer points
// at; memcpy avoids reading the slot through another type.
template <class Number> void StoreNumber(Number value, std::uint64_t& slot)
{
    static_assert(sizeof(Number) <= sizeof slot);
    std::memcpy(&slot, &value, sizeof value);
}

// The bind points into value.Text itself, so that text must stay unchanged until the statement has
// executed; the const_cast is there because MYSQL_BIND's buffer is non-const.
void BindText(const TValue& value, enum_field_types type, MYSQL_BIND& bind)
{
    bind.buffer_type = type;
    bind.buffer = const_cast<char*>(value.Text.data());
    bind.buffer_length = value.Text.size();
}

// Integers, booleans and floats go as binary numbers; a text that is none (a value beyond
// 64 bits, say) goes as text and the server converts it.
bool BindNumber(const TValue& value, MYSQL_BIND& bind, std::uint64_t& slot)
{
    std::int64_t integer = 0;
    std::uint64_t natural = 0;
    double real = 0;
    // For ftInteger "-5" parses as int64; "18446744073709551615" fails int64 but parses as uint64
    // and is bound unsigned; "1e3" fails both and the value goes as text.
    switch (value.Type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        if (ParseNumber(value.Text, integer)) {
            StoreNumber(integer, slot);
            return true;
        }
        if (ParseNumber(value.Text, natural)) {
            bind.is_unsigned = 1;
            StoreNumber(natural, slot);
            return true;
        }
        return false;
    case ftBoolean:
        // Only these four spellings become numbers; "true" or "yes" return false and go as text.
        if (value.Text != "t" && value.Text != "f" && value.Text != "1" && value.Text != "0")
            return false;
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        // "t" and "1" store 1, "f" and "0" store 0.
        StoreNumber<std::int64_t>(value.Text == "t" || value.Text == "1", slot);
        return true;
    case ftFloat:
        bind.buffer_type = MYSQL_TYPE_DOUBLE;
        // A text from_chars cannot read as a whole, such as "1,5", returns false and goes as text.
        if (!ParseNumber(value.Text, real))
            return false;
        StoreNumber(real, slot);
        return true;
    default:
        return false;
    }
}

} // namespace

// A null handle from mysql_stmt_init is reported with the session's error; a prepare failure
// reports the statement's own error together with the SQL and syntax, and stmt_ is closed by its
// deleter as the exception unwinds.
TMyStatement::TMyStatement(MYSQL* mysql, const AnsiString& sql, TSQLSyntax syntax)
    : stmt_(mysql_stmt_init(mysql))
{
    if (!stmt_)
        throw MyError(mysql);
    if (mysql_stmt_prepare(stmt_.get(), sql.data(), sql.size()) != 0)
        throw MyErrorIn(MyStmtError(stmt_.get()), sql, syntax);
}

TMyStatement::~TMyStatement() = default;

// Outputs are bound again after every execute, so columns_ and the buffers always describe the
// result of this run.
void TMyStatement::Execute(const std::vector<TValue>& params)
{
    BindInputs(params);
    if (mysql_stmt_execute(stmt_.get()) != 0)
        throw MyStmtError(stmt_.get());
    BindOutputs();
}

void TMyStatement::BindInputs(const std::vector<TValue>& params)
{
    // A count mismatch is refused before anything is bound: two markers with three values raise
    // "The statement has 2 parameters, but 3 values were given".
    const unsigned long expected = mysql_stmt_param_count(stmt_.get());
    if (params.size() != expected)
        throw EDatabaseError("The statement has " + std::to_string(expected) + " parameters, but " +
                             std::to_string(params.size()) + " values were given");
    if (params.empty())
        return;
    // Both vectors are sized once before the loop and never resized inside it, so the addresses
    // taken for binds and slots stay valid until mysql_stmt_bind_param reads them.
    inputBinds_.assign(params.size(), MYSQL_BIND{});
    inputNumbers_.assign(params.size(), 0);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const TValue& value = params[i];
        MYSQL_BIND& bind = inputBinds_[i];
        if (value.IsNull) {
            bind.buffer_type = MYSQL_TYPE_NULL;
        } else if (BindNumber(value, bind, inputNumbers_[i])) {
            bind.buffer = &inputNumbers_[i];
        } else {
            // BindNumber may already have set buffer_type or is_unsigned before it failed, so the
            // bind is cleared before it is filled as text.
            bind = MYSQL_BIND{};
            BindText(value, value.Type == ftBlob ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING, bind);
        }
    }
    if (mysql_stmt_bind_param(stmt_.get(), inputBinds_.data()) != 0)
        throw MyStmtError(stmt_.get());
}

void TMyStatement::BindOutputs()
{
    // A statement with no result set has no metadata: columns_ stays empty, which Fetch reads as
    // "no rows".
    const TMyResult meta{mysql_stmt_result_metadata(stmt_.get())};
    columns_.clear();
    if (!meta)
        return;
    const unsigned count = mysql_num_fields(meta.get());
    const MYSQL_FIELD* fields = mysql_fetch_fields(meta.get());
    // Both vectors are replaced on each execute and sized before the loop takes addresses of their
    // elements.
    outputs_.assign(count, TOutput{});
    outputBinds_.assign(count, MYSQL_BIND{});
    for (unsigned i = 0; i < count; ++i) {
        const MYSQL_FIELD& field = fields[i];
        columns_.push_back(MyColumnInfo(field));
        TOutput& output = outputs_[i];
        MYSQL_BIND& bind = outputBinds_[i];
        output.Type = field.type;
        output.Decimals = field.decimals;
        switch (field.type) {
        case MYSQL_TYPE_TINY:
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_INT24:
        case MYSQL_TYPE_LONG:
        case MYSQL_TYPE_LONGLONG:
        case MYSQL_TYPE_YEAR:
            output.Kind = TKind::Integer;
            // Every integer width, YEAR included, is read into one 64-bit buffer, signed or
            // unsigned as the column is.
            bind.buffer_type = MYSQL_TYPE_LONGLONG;
            output.IsUnsigned = (field.flags & UNSIGNED_FLAG) != 0;
            bind.is_unsigned = output.IsUnsigned;
            output.Data.resize(sizeof(std::int64_t));
            break;
        case MYSQL_TYPE_FLOAT:
        case MYSQL_TYPE_DOUBLE:
            output.Kind = field.type == MYSQL_TYPE_FLOAT ? TKind::Float : TKind::Double;
            // A FLOAT column is read as a 4-byte float, which still fits the 8-byte buffer.
            bind.buffer_type = field.type;
            output.Data.resize(sizeof(double));
            break;
        case MYSQL_TYPE_DATE:
        case MYSQL_TYPE_NEWDATE:
        case MYSQL_TYPE_TIME:
        case MYSQL_TYPE_DATETIME:
        case MYSQL_TYPE_TIMESTAMP:
            output.Kind = TKind::Time;
            bind.buffer_type = field.type;
            output.Data.resize(sizeof(MYSQL_TIME));
            break;
        default:
            output.Kind = field.type == MYSQL_TYPE_BIT ? TKind::Bit : TKind::Bytes;
            bind.buffer_type = MYSQL_TYPE_BLOB;
            // Text, blobs, decimals, BIT and other types are read as bytes into a buffer of length
            // + 1, held between 64 and 8192 bytes: a column of length 10 gets 64 bytes, a very
            // long one 8192; longer values are fetched in full by ReadTruncated.
            output.Data.resize(std::clamp<unsigned long>(field.length + 1, 64, 8192));
            break;
        }
        bind.buffer = output.Data.data();
        bind.buffer_length = output.Data.size();
        // The library writes each value's real length, null flag and truncation flag into the
        // TOutput, where ReadTruncated and ConvertCell read them after each fetch.
        bind.length = &output.Length;
        bind.is_null = &output.IsNull;
        bind.error = &output.Error;
    }
    if (mysql_stmt_bind_result(stmt_.get(), outputBinds_.data()) != 0)
        throw MyStmtError(stmt_.get());
}

std::int64_t TMyStatement::RowsAffected() const
{
    return MyRowsAffected(mysql_stmt_affected_rows(stmt_.get()));
}

// Returns false at once when there is no result or it has already ended, since columns_ is cleared
// at the end. Status 1 is an error; MYSQL_DATA_TRUNCATED is handled like a row, with its cut cells
// re-read by ReadTruncated. The cells point into outputs_, so they hold only until the next Fetch.
bool TMyStatement::Fetch(std::vector<TCellRef>& row)
{
    if (columns_.empty())
        return false;
    const int status = mysql_stmt_fetch(stmt_.get());
    if (status == 1)
        throw MyStmtError(stmt_.get());
    if (status == MYSQL_NO_DATA) {
        // columns_ is cleared so later calls return false without touching the statement.
        MyAfterRows([this] { DrainFurtherResults(); });
        columns_.clear();
        return false;
    }
    ReadTruncated();
    row.resize(outputs_.size());
    for (std::size_t i = 0; i < outputs_.size(); ++i)
        ConvertCell(outputs_[i], row[i]);
    return true;
}

void TMyStatement::Drain()
{
    std::vector<TCellRef> row;
    while (Fetch(row)) {
    }
}

// Values longer than their buffer: the buffer grows to the value and keeps that size for
// the rows after.
void TMyStatement::ReadTruncated()
{
    bool grown = false;
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
        TOutput& output = outputs_[i];
        // Only a non-null byte or BIT cell whose reported length exceeds its buffer was cut short;
        // numbers and times have fixed sizes.
        if (output.IsNull || output.Length <= output.Data.size() ||
            (output.Kind != TKind::Bytes && output.Kind != TKind::Bit))
            continue;
        // A 10000-byte value in an 8192-byte buffer grows it to 10000 bytes, and
        // mysql_stmt_fetch_column reads the column again from offset 0.
        output.Data.resize(output.Length);
        MYSQL_BIND& bind = outputBinds_[i];
        bind.buffer = output.Data.data();
        bind.buffer_length = output.Data.size();
        if (mysql_stmt_fetch_column(stmt_.get(), &bind, static_cast<unsigned>(i), 0) != 0)
            throw MyStmtError(stmt_.get());
        grown = true;
    }
    // Rebinding tells the library about the grown buffers, whose addresses may have moved, so the
    // next rows are written into them.
    if (grown && mysql_stmt_bind_result(stmt_.get(), outputBinds_.data()) != 0)
        throw MyStmtError(stmt_.get());
}

void TMyStatement::ConvertCell(TOutput& output, TCellRef& cell)
{
    cell.IsNull = output.IsNull;
    if (output.IsNull) {
        cell.Data = nullptr;
        cell.Size = 0;
        return;
    }
    const char* data = output.Data.data();
    switch (output.Kind) {
    case TKind::Bytes:
        cell.Data = data;
        cell.Size = static_cast<std::uint32_t>(output.Length);
        return;
    case TKind::Bit:
        MyBitText(data, output.Length, output.Text);
        break;
    case TKind::Integer: {
        std::uint64_t bits = 0;
        std::memcpy(&bits, data, sizeof bits);
        char digits[24];
        // 24 characters hold any int64 or uint64 in decimal, sign included (at most 20).
        const auto end = output.IsUnsigned ? std::to_chars(digits, digits + sizeof digits, bits).ptr
                                           : std::to_chars(digits, digits + sizeof digits,
                                                           static_cast<std::int64_t>(bits))
                                                 .ptr;
        output.Text.assign(digits, end);
        break;
    }
    case TKind::Float: {
        float value = 0;
        std::memcpy(&value, data, sizeof value);
        MyFloatText(value, true, output.Text);
        break;
    }
    case TKind::Double: {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        MyFloatText(value, false, output.Text);
        break;
    }
    case TKind::Time: {
        MYSQL_TIME value{};
        std::memcpy(&value, data, sizeof value);
        MyTimeText(value, output.Type, output.Decimals, output.Text);
        break;
    }
    }
    cell.Data = output.Text.data();
    cell.Size = static_cast<std::uint32_t>(output.Text.size());
}

// A CALL sends one result per SELECT inside it, then its status.
void TMyStatement::DrainFurtherResults()
{
    // The current result is freed first; each further result with columns is stored and freed
    // unread. mysql_stmt_next_result gives 0 for another result, -1 for none and above 0 for an
    // error.
    mysql_stmt_free_result(stmt_.get());
    while (mysql_stmt_more_results(stmt_.get())) {
        if (mysql_stmt_next_result(stmt_.get()) > 0)
            throw MyStmtError(stmt_.get());
        if (mysql_stmt_field_count(stmt_.get()) > 0) {
            if (mysql_stmt_store_result(stmt_.get()) != 0)
                throw MyStmtError(stmt_.get());
            mysql_stmt_free_result(stmt_.get());
        }
    }
}
