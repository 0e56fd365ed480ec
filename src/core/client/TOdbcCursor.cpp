/*
 * Turns the result of an ODBC statement into rows of cell references. The constructor maps each
 * column's SQL type to a field type and kind. When the driver can read a cell again and every
 * column has a small bounded width, it binds column-wise buffers and fetches blocks of rows;
 * otherwise each cell is read with SQLGetData in pieces. Cells that need rewriting, or that were
 * read in pieces, are copied into a scratch buffer, and the row points at them only once it is
 * complete. The next Fetch may overwrite the memory that earlier references point into.
 */
#include "core/client/TOdbcCursor.h"

#include <algorithm>
#include <numeric>
#include <sqlext.h>
#include <utility>

#include "core/client/TOdbcText.h"

namespace
{

// Marks a column that has no cell in the scratch buffer for the current row.
constexpr std::size_t NoScratch = static_cast<std::size_t>(-1);
// One column wider than this sends the whole result to cell-by-cell reading.
constexpr SQLLEN LargestBlockCell = 4096;
// Target size of one block across all columns; rows of 500 bytes give 262144 / 500 = 524 rows per
// block.
constexpr SQLLEN BlockBytes = 256 * 1024;
constexpr SQLULEN MaxBlockRows = 1024;
// Size of each SQLGetData read; longer values take several reads.
constexpr std::size_t PieceBytes = 64 * 1024;

// Bytes a block cell needs for a column, 0 when the column has no small bounded size.
SQLLEN BlockWidth(TFieldType type, SQLULEN size)
{
    // Memo columns and columns of unknown size (0) get no bounded cell.
    if (type == ftMemo || size == 0)
        return 0;
    SQLLEN width = 0;
    if (type == ftBlob)
        width = SQLLEN(size);
    else if (type == ftString)
        width = SQLLEN(size) * 4 + 1; // four UTF-8 bytes per character at most, and a NUL
    else
        width = std::max<SQLLEN>(64, SQLLEN(size) + 4);
    // A 1024-character string needs 4097 bytes and is over the limit, so it gets 0.
    return width <= LargestBlockCell ? width : 0;
}

// Fractions of a second to at most six digits, trailing zeros dropped.
void AppendTimeText(const char* data, std::size_t size, AnsiString& out)
{
    const char* end = data + size;
    const char* dot = std::find(data, end, '.');
    out.append(data, dot);
    if (dot == end)
        return;
    const char* digits = dot + 1;
    // The digits end at the first non-digit, so any suffix after them is kept as it was.
    const char* digitsEnd = std::find_if(digits, end, [](char c) { return c < '0' || c > '9'; });
    const char* kept = digits + std::min<std::ptrdiff_t>(digitsEnd - digits, 6);
    // "12:30:45.1200000" keeps "12:30:45.12"; "12:30:45.000" loses the fraction and its dot as
    // well.
    while (kept > digits && kept[-1] == '0')
        --kept;
    if (kept > digits)
        out.append(dot, kept);
    out.append(digitsEnd, end);
}

// Types whose driver text is rewritten, so their cells can never point straight into block
// buffers.
bool NeedsCanonicalForm(TFieldType type)
{
    return type == ftBCD || type == ftTime || type == ftDateTime || type == ftBoolean;
}

} // namespace

TOdbcCursor::TOdbcCursor(TOdbcHandle statement, bool rereadsBlockCells,
                         std::function<void()> onClose)
    : statement_(std::move(statement)), onClose_(std::move(onClose)),
      rereadsBlockCells_(rereadsBlockCells)
{
    // Without a statement there are no columns, and Fetch returns false.
    if (!statement_)
        return;
    std::vector<SQLULEN> sizes;
    DescribeColumns(sizes);
    scratchOffsets_.assign(columns_.size(), NoScratch);
    SetUpBlocks(sizes);
}

TOdbcCursor::~TOdbcCursor()
{
    // Runs before the statement_ member is destroyed, because member destructors run after this
    // body.
    if (onClose_)
        onClose_();
}

void TOdbcCursor::Discard()
{
    // Clearing onClose_ first keeps the destructor from calling it; after Reset, Fetch throws.
    onClose_ = nullptr;
    statement_.Reset();
}

TFieldType TOdbcCursor::FieldType(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_SMALLINT:
    case SQL_TINYINT:
        return ftSmallint;
    case SQL_INTEGER:
        return ftInteger;
    case SQL_BIGINT:
        return ftLargeint;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return ftBCD;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return ftFloat;
    case SQL_BIT:
        return ftBoolean;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return ftDate;
    case SQL_TYPE_TIME:
    case SQL_TIME:
    case -154 /* SQL Server's time */:
        return ftTime;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return ftDateTime;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        return ftMemo;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return ftBlob;
    default:
        return ftString; // (W)CHAR, (W)VARCHAR, GUID and whatever a driver adds, as text
    }
}

// Refines the types that FieldType groups together; every other SQL type is Plain.
TFieldKind TOdbcCursor::FieldKind(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_CHAR:
        return TFieldKind::FixedChar;
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        return TFieldKind::WideString;
    case SQL_GUID:
        return TFieldKind::Guid;
    case SQL_BINARY:
        return TFieldKind::Bytes;
    case SQL_VARBINARY:
        return TFieldKind::VarBytes;
    default:
        return TFieldKind::Plain;
    }
}

void TOdbcCursor::AppendCanonical(TFieldType type, const char* data, std::size_t size,
                                  AnsiString& out)
{
    switch (type) {
    case ftTime:
    case ftDateTime:
        AppendTimeText(data, size, out);
        return;
    case ftBoolean:
        // Some drivers hand a BIT out as its raw byte, not as a digit.
        if (size == 1 && (data[0] == '\0' || data[0] == '\1'))
            out += char('0' + data[0]);
        else
            out.append(data, size);
        return;
    case ftBCD:
        // "-.5" becomes "-0.5": the sign is written first, then a 0 before the point.
        if (size > 0 && data[0] == '-') {
            out += '-';
            ++data, --size;
        }
        if (size > 0 && data[0] == '.')
            out += '0';
        out.append(data, size);
        return;
    default:
        out.append(data, size);
    }
}

void TOdbcCursor::DescribeColumns(std::vector<SQLULEN>& sizes)
{
    SQLSMALLINT count = 0;
    statement_.Check(SQLNumResultCols(statement_.Get(), &count));
    for (SQLUSMALLINT i = 1; i <= count; ++i) {
        SQLWCHAR name[512];
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        statement_.Check(SQLDescribeColW(statement_.Get(), i, name, SQLSMALLINT(std::size(name)),
                                         &nameLength, &sqlType, &size, &digits, &nullable));
        TColumnInfo column;
        // nameLength may exceed the buffer, so at most 511 characters are taken and the terminator
        // is left out.
        column.Name = OdbcUtf8(name, std::min<std::size_t>(nameLength, std::size(name) - 1));
        column.Type = FieldType(sqlType);
        column.Kind = FieldKind(sqlType);
        column.Nullable = nullable != SQL_NO_NULLS;
        if (column.Type == ftString || column.Type == ftBlob)
            column.Size = size <= SQLULEN(INT32_MAX) ? int(size) : 0;
        if (column.Type == ftBCD)
            column.Precision = int(size), column.Scale = digits;
        columns_.push_back(column);
        // Binary columns are read as bytes and all others as character text.
        cTypes_.push_back(column.Type == ftBlob ? SQL_C_BINARY : SQL_C_CHAR);
        // Raw driver sizes are kept for BlockWidth, including those of types whose Size stays
        // unset.
        sizes.push_back(size);
    }
}

void TOdbcCursor::SetUpBlocks(const std::vector<SQLULEN>& sizes)
{
    std::vector<SQLLEN> widths;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        widths.push_back(BlockWidth(columns_[i].Type, sizes[i]));
    const bool bounded = std::all_of(widths.begin(), widths.end(), [](SQLLEN w) { return w > 0; });
    // Blocks need all three: a driver that reads cells again, at least one column, and no
    // unbounded column.
    if (!rereadsBlockCells_ || columns_.empty() || !bounded)
        return;

    const SQLLEN rowBytes = std::accumulate(widths.begin(), widths.end(), SQLLEN(0));
    // Rows of 100 bytes give 2621, capped to 1024; rows over 256 KiB give 0, raised to 1.
    SQLULEN rows = std::clamp<SQLULEN>(SQLULEN(BlockBytes / rowBytes), 1, MaxBlockRows);
    const SQLHSTMT stmt = statement_.Get();
    statement_.Check(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, SQLPOINTER(rows), 0));
    // The driver may settle on a different array size, so the buffers are sized from what it
    // reports back.
    statement_.Check(SQLGetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, &rows, 0, nullptr));
    rowStatus_.assign(rows, SQL_ROW_NOROW);
    statement_.Check(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, rowStatus_.data(), 0));
    // On each block fetch the driver writes the number of rows it fetched into fetched_.
    statement_.Check(SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched_, 0));
    blocks_.resize(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        TBlockColumn& block = blocks_[i];
        block.Width = widths[i];
        // Column-wise binding: a column's cells for all rows lie Width bytes apart.
        block.Data.resize(std::size_t(block.Width) * rows);
        block.Indicators.resize(rows);
        statement_.Check(SQLBindCol(stmt, SQLUSMALLINT(i + 1), cTypes_[i], block.Data.data(),
                                    block.Width, block.Indicators.data()));
    }
}

bool TOdbcCursor::Fetch(std::vector<TCellRef>& row)
{
    // Checked before statement_, so a finished cursor returns false even after Discard.
    if (finished_ || columns_.empty())
        return false;
    if (!statement_)
        throw EDatabaseError("The result was closed because another command ran on its connection");
    // Cells that no branch below sets keep their default value; those are the NULL cells.
    row.assign(columns_.size(), TCellRef{});
    return blocks_.empty() ? NextRowByCells(row) : NextRowOfBlock(row);
}

bool TOdbcCursor::FetchNext()
{
    // Check passes SQL_NO_DATA on and throws on errors.
    if (statement_.Check(SQLFetch(statement_.Get())) == SQL_NO_DATA) {
        finished_ = true;
        // Closes the result at its end, so the session is free for another command.
        SQLFreeStmt(statement_.Get(), SQL_CLOSE);
        return false;
    }
    return true;
}

bool TOdbcCursor::NextRowOfBlock(std::vector<TCellRef>& row)
{
    // A new block is fetched when the current one is used up or the next slot holds no row.
    while (position_ >= fetched_ || rowStatus_[position_] == SQL_ROW_NOROW) {
        position_ = 0;
        fetched_ = 0;
        if (!FetchNext())
            return false;
    }
    const SQLULEN r = position_++;
    // A row the driver could not fetch throws the statement's diagnostics.
    if (rowStatus_[r] == SQL_ROW_ERROR)
        throw statement_.Error();
    scratch_.clear();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const TBlockColumn& block = blocks_[i];
        const SQLLEN indicator = block.Indicators[r];
        if (indicator == SQL_NULL_DATA)
            continue;
        const char* data = block.Data.data() + std::size_t(block.Width) * r;
        // A text cell keeps one byte for its NUL, so it fits only if the indicator is at most
        // Width - 1.
        const SQLLEN room = cTypes_[i] == SQL_C_CHAR ? block.Width - 1 : block.Width;
        if (indicator == SQL_NO_TOTAL || indicator > room) {
            // Longer than the driver announced: read this cell again, whole.
            statement_.Check(SQLSetPos(statement_.Get(), SQLSETPOSIROW(r + 1), SQL_POSITION,
                                       SQL_LOCK_NO_CHANGE));
            if (ReadCell(SQLUSMALLINT(i + 1)))
                AddScratchCell(i, raw_.data(), raw_.size());
        } else if (NeedsCanonicalForm(columns_[i].Type)) {
            // Copied, because the canonical text may differ from the driver's bytes.
            AddScratchCell(i, data, std::size_t(indicator));
        } else {
            // Points straight into the block buffer, with no copy.
            row[i] = {data, std::uint32_t(indicator), false};
        }
    }
    PointScratchCells(row);
    return true;
}

bool TOdbcCursor::NextRowByCells(std::vector<TCellRef>& row)
{
    if (!FetchNext())
        return false;
    scratch_.clear();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // Columns are read in ascending order, as SQLGetData requires unless the driver allows any
        // order.
        if (ReadCell(SQLUSMALLINT(i + 1)))
            AddScratchCell(i, raw_.data(), raw_.size());
    }
    PointScratchCells(row);
    return true;
}

bool TOdbcCursor::ReadCell(SQLUSMALLINT column)
{
    raw_.clear();
    piece_.resize(PieceBytes);
    const SQLSMALLINT cType = cTypes_[column - 1];
    // Text pieces end in a NUL, so each piece carries one data byte less.
    const SQLLEN room = SQLLEN(piece_.size()) - (cType == SQL_C_CHAR ? 1 : 0);
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = statement_.Check(SQLGetData(
            statement_.Get(), column, cType, piece_.data(), SQLLEN(piece_.size()), &indicator));
        if (rc == SQL_NO_DATA)
            return true; // the previous piece was the last
        if (indicator == SQL_NULL_DATA)
            return false;
        // A 100000-byte blob gives indicator 100000 > 65536, so 65536 bytes are appended; the next
        // read reports 34464, which is appended, and the loop ends.
        const bool more = indicator == SQL_NO_TOTAL || indicator > room;
        raw_.append(piece_.data(), std::size_t(more ? room : indicator));
        if (!more)
            return true;
    }
}

void TOdbcCursor::AddScratchCell(std::size_t column, const char* data, std::size_t size)
{
    // Only the cell's start is recorded; its length comes later from the next recorded start.
    scratchOffsets_[column] = scratch_.size();
    AppendCanonical(columns_[column].Type, data, size, scratch_);
}

// Cells in the scratch buffer are pointed at only once the row is complete, as the buffer
// may grow while the row is read; they lie in column order.
void TOdbcCursor::PointScratchCells(std::vector<TCellRef>& row)
{
    std::size_t end = scratch_.size();
    // Walking backwards, each cell ends where the next one starts: starts 0 and 5 with a buffer of
    // 12 bytes give lengths 5 and 7.
    for (std::size_t i = columns_.size(); i-- > 0;) {
        // Resets the offset to NoScratch for the next row.
        const std::size_t start = std::exchange(scratchOffsets_[i], NoScratch);
        if (start == NoScratch)
            continue;
        row[i] = {scratch_.data() + start, std::uint32_t(end - start), false};
        end = start;
    }
}
