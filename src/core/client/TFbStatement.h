#pragma once

#include <cstdint>
#include <cstdlib>
#include <ibase.h>
#include <memory>
#include <vector>

#include "core/client/TClientCursor.h"
#include "core/client/TValue.h"

// One prepared DSQL statement with its parameter and row descriptions. Parameters go in as
// text the engine converts (blobs written as blobs); rows come out in the canonical text form.
class TFbStatement
{
  public:
    TFbStatement(isc_db_handle* db, isc_tr_handle* tr, const AnsiString& sql, int dialect);
    ~TFbStatement();
    TFbStatement(const TFbStatement&) = delete;
    TFbStatement& operator=(const TFbStatement&) = delete;

    // A SELECT (or selectable block) whose rows are fetched one by one.
    bool ReturnsCursor() const;
    bool HasOutput() const { return out_->sqld > 0; }
    const std::vector<TColumnInfo>& Columns() const { return columns_; }

    void Bind(const std::vector<TValue>& params);
    // Runs the statement; a statement that is no cursor but returns values (EXECUTE PROCEDURE,
    // RETURNING) has them in the row buffers afterwards.
    void Execute();
    // Next row of a cursor into the row buffers; false at the end, which closes the cursor.
    bool Fetch();
    // The row in the buffers as cells. Texts and numbers point into the buffers or into
    // scratch, which is cleared first.
    void ReadRow(AnsiString& scratch, std::vector<TCellRef>& row);
    // The row as values (output parameters of a call).
    std::vector<TValue> RowValues();
    std::int64_t RowsAffected();
    // Frees the statement now; later calls fail cleanly.
    void Drop();

  private:
    struct FreeSqlda {
        void operator()(XSQLDA* sqlda) const { std::free(sqlda); }
    };
    using Sqlda = std::unique_ptr<XSQLDA, FreeSqlda>;

    static Sqlda NewSqlda(int count);
    void Describe(Sqlda& sqlda, bool input);
    void AllocateRowBuffers();
    void DescribeColumns();
    void BindOne(XSQLVAR& var, const TValue& value, std::size_t index);
    int TypeOfStatement();
    void CellText(const XSQLVAR& var, AnsiString& scratch, const char*& data, std::size_t& size);

    isc_db_handle* db_;
    isc_tr_handle* tr_;
    isc_stmt_handle handle_ = 0;
    int dialect_;
    int type_ = 0;
    Sqlda in_;
    Sqlda out_;
    std::vector<AnsiString> inData_;
    std::vector<short> inNulls_;
    std::vector<char> rowData_;
    std::vector<short> rowNulls_;
    std::vector<TColumnInfo> columns_;
};
