#pragma once

#include <cstdint>
#include <libpq-fe.h>
#include <memory>
#include <string>
#include <vector>

#include "core/EDatabaseError.h"
#include "core/client/TClientCursor.h"
#include "core/client/TValue.h"

// Owners of libpq handles and the conversions the parts of the PostgreSQL driver share.
namespace PgSupport
{

struct ConnCloser {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};
struct ResultClearer {
    void operator()(PGresult* result) const { PQclear(result); }
};
struct CancelFreer {
    void operator()(PGcancel* cancel) const { PQfreeCancel(cancel); }
};
struct MemFreer {
    void operator()(char* memory) const { PQfreemem(memory); }
};
using ConnPtr = std::unique_ptr<PGconn, ConnCloser>;
using ResultPtr = std::unique_ptr<PGresult, ResultClearer>;
using CancelPtr = std::unique_ptr<PGcancel, CancelFreer>;
using MemPtr = std::unique_ptr<char, MemFreer>;

// A SQL_ASCII database stores bytes unchecked: its session is set to hand them over as they
// are, and they are read and written as Latin-1 (every byte a character), so a value read and
// written back keeps its bytes. Every other session talks UTF-8.
bool TalksLatin1(const PGconn* conn);
// A text from the server as UTF-8.
AnsiString FromServer(const PGconn* conn, const char* text);
AnsiString FromServer(bool latin1, const char* text, std::size_t length);
// A text for the server; raises when it holds characters its session cannot carry.
AnsiString ToServer(const PGconn* conn, const AnsiString& text);

// Statement parameters laid out as PQsendQueryParams wants them: text format, except
// binary values, which travel as bytea in binary format.
class ParamArrays
{
  public:
    // types: the type of each parameter where the caller knows it better than the value;
    // texts are made conn's.
    ParamArrays(const PGconn* conn, const std::vector<TValue>& params,
                const std::vector<Oid>& types = {});
    int Count() const { return static_cast<int>(values_.size()); }
    const Oid* Types() const { return types_.data(); }
    const char* const* Values() const { return values_.data(); }
    const int* Lengths() const { return lengths_.data(); }
    const int* Formats() const { return formats_.data(); }

  private:
    std::vector<Oid> types_;
    std::vector<const char*> values_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
    std::vector<AnsiString> texts_; // parameters converted for the session
};

bool IsFailure(const PGresult* result);
// The next result of the command in progress (null at its end). A COPY is refused or read
// away, so the connection never waits for data nobody sends; a COPY to the client is handed
// out when copyOut, its lines to be read (PQgetCopyData) before the next result.
ResultPtr NextResult(PGconn* conn, bool copyOut = false);
// Reads and drops every result still pending on conn.
void DrainResults(PGconn* conn);
// The failure in result (or, without one, the connection's last error), located in sql.
EDatabaseError ErrorOf(PGconn* conn, const PGresult* result, const AnsiString& sql);

std::int64_t RowsAffectedOf(const PGresult* result);
TFieldType FieldTypeOf(Oid type);
Oid TypeOidOf(TFieldType type);
TColumnInfo ColumnOf(const PGresult* result, int column, bool latin1);
// Appends the bytes of a bytea text ("\x" hex, or the older escape form) to out.
void AppendBytea(const char* text, std::size_t length, std::string& out);

} // namespace PgSupport
