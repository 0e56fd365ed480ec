#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mysql.h>

#include "core/EDatabaseError.h"
#include "core/client/TClientCursor.h"
#include "core/text/TSQLSyntax.h"

// Owners of libmariadb handles and the conversions shared by the MySQL connection, its
// statements and its cursors.

struct TMyHandleCloser {
    void operator()(MYSQL* mysql) const { mysql_close(mysql); }
};
struct TMyResultFreer {
    void operator()(MYSQL_RES* result) const { mysql_free_result(result); }
};
using TMyHandle = std::unique_ptr<MYSQL, TMyHandleCloser>;
using TMyResult = std::unique_ptr<MYSQL_RES, TMyResultFreer>;

// The library's last error on the session, or on a prepared statement.
EDatabaseError MyError(MYSQL* mysql);
EDatabaseError MyStmtError(MYSQL_STMT* stmt);
// The error of the statement sql as sent, its place found in sql, read as the session reads
// text, where the editor shows it.
EDatabaseError MyErrorIn(EDatabaseError error, const AnsiString& sql, TSQLSyntax syntax);

TColumnInfo MyColumnInfo(const MYSQL_FIELD& field);

class TServerNotes;

// Reads the current result and every one after it (a CALL sends one per SELECT it runs,
// then a status); returns the rows affected that the last status reported. notes, when given,
// hears of each result's rows read away unseen and of the statement's warnings.
std::int64_t MyReadResults(MYSQL* mysql, TServerNotes* notes = nullptr);
// Reads every result still pending after the current one; notes as MyReadResults.
void MyDrainResults(MYSQL* mysql, TServerNotes* notes = nullptr);
// Runs drain, which reads what a statement sends after the rows of its result: a failure there is
// the statement's (a procedure's later statement), the rows before it whole (AfterRows).
void MyAfterRows(const std::function<void()>& drain);
// The statement's warnings, counted as the server's own client counts them, to notes when given.
void MyNoteWarnings(MYSQL* mysql, TServerNotes* notes);
// The same as MyDrainResults without throwing nor notes, for destructors: the session is left ready
// or broken, never half-way through a result.
void MyDiscardResults(MYSQL* mysql) noexcept;

// The rows affected as the library counts them, 0 where it has no count (a SELECT).
std::int64_t MyRowsAffected(std::uint64_t libraryCount);

// A BIT value (big-endian bytes) as decimal digits.
void MyBitText(const char* bytes, unsigned long size, AnsiString& out);
// A temporal value as "YYYY-MM-DD", "[-]HH:MM:SS[.ffffff]" or both, with as many fraction
// digits as the column declares.
void MyTimeText(const MYSQL_TIME& time, enum_field_types type, unsigned decimals, AnsiString& out);
// Shortest C-locale text of a binary float, exponent written as the server writes it.
void MyFloatText(double value, bool single, AnsiString& out);
