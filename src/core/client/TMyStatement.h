#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/client/TMyLibrary.h"
#include "core/client/TValue.h"

// A server-side prepared statement: the values travel bound by the library, the rows come
// back in binary form and are turned into the canonical cell texts one row at a time.
class TMyStatement
{
  public:
    // Prepares sql on the session; a statement the server cannot prepare raises its error, its
    // place found as the session reads text (syntax).
    TMyStatement(MYSQL* mysql, const AnsiString& sql, TSQLSyntax syntax);
    ~TMyStatement();
    TMyStatement(const TMyStatement&) = delete;
    TMyStatement& operator=(const TMyStatement&) = delete;

    // Binds params to the markers in order and runs the statement.
    void Execute(const std::vector<TValue>& params);
    const std::vector<TColumnInfo>& Columns() const { return columns_; }
    std::int64_t RowsAffected() const;
    // The next row of the result; at its end any further results are read and dropped.
    bool Fetch(std::vector<TCellRef>& row);
    // Reads all rows left and every further result.
    void Drain();

  private:
    enum class TKind { Integer, Float, Double, Time, Bytes, Bit };
    // The binary buffer of one result column and the text made of it.
    struct TOutput {
        TKind Kind = TKind::Bytes;
        enum_field_types Type = MYSQL_TYPE_STRING;
        unsigned Decimals = 0;
        bool IsUnsigned = false;
        std::vector<char> Data;
        unsigned long Length = 0;
        my_bool IsNull = 0;
        my_bool Error = 0;
        AnsiString Text;
    };
    struct TStmtCloser {
        void operator()(MYSQL_STMT* stmt) const { mysql_stmt_close(stmt); }
    };

    void BindInputs(const std::vector<TValue>& params);
    void BindOutputs();
    void ReadTruncated();
    void ConvertCell(TOutput& output, TCellRef& cell);
    void DrainFurtherResults();

    std::unique_ptr<MYSQL_STMT, TStmtCloser> stmt_;
    std::vector<MYSQL_BIND> inputBinds_;
    std::vector<std::uint64_t> inputNumbers_;
    std::vector<MYSQL_BIND> outputBinds_;
    std::vector<TOutput> outputs_;
    std::vector<TColumnInfo> columns_;
};
