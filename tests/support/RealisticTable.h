#pragma once

#include <vector>

#include "core/AnsiString.h"
#include "core/client/TClientKind.h"

class TClientConnection;

// A table the way users' tables are, on one of the servers that run here: a key the server
// numbers, a column of every kind of type the server offers (floats a double cannot carry
// exactly, json, blobs, padded text, time zones, arrays, enums, bits, years, domains),
// columns with defaults and columns the server computes, each named the way real names go
// wrong (reserved words, quotes, blanks at the start, dots, "%", "_", mixed case,
// non-ASCII), and rows where each column in turn is NULL. For every test of the data grid, the
// scripts, the exports and the DDL dialogs; made with one statement per row in one transaction, so
// it is cheap.
class RealisticTable
{
  public:
    struct TColumn {
        // As the server stores it (Firebird: upper case where the name is a plain word).
        AnsiString Name;
        // As CREATE TABLE writes it.
        AnsiString Type;
        // The value of every row that is not NULL there, as an SQL literal.
        AnsiString Literal;
        // Another value as a user types it into a grid cell (a binary one in the hex digits
        // the grid shows), and as a session then reads it back (the client's canonical text:
        // TClientCursor.h).
        AnsiString Typed;
        AnsiString TypedRead;
        // How the grid shows the typed value where it differs from the text typed.
        AnsiString TypedShown = {};
        // The column's default as a session reads it, for a column that has one ("now" for
        // the current time, which differs from run to run).
        AnsiString DefaultRead = {};
        // Of a computed column: the column it is computed from, empty for the key. TypedRead
        // is then its value once that column holds its typed value, DefaultRead its value with
        // that column's default.
        AnsiString Follows = {};
    };

    // keyed: the first column is "id", the primary key numbered by the server (serial,
    // auto-increment, identity), 1 for the row without NULLs and 1 + i for the row whose
    // column i is NULL; the server numbers new rows after them. Without a key those rows stay
    // apart only by where their NULL stands. inBerlin: TypedRead is as a session whose time
    // zone is Europe/Berlin reads it (elsewhere UTC).
    RealisticTable(TClientKind server, AnsiString name, bool keyed, bool inBerlin = false);

    // The columns after the key: each takes a value of the user's; some have defaults.
    const std::vector<TColumn>& Columns() const { return columns_; }
    // Of a keyed table: the columns after those, whose values the server computes (generated,
    // identity always, computed by), each from the key or from one other column (Follows).
    const std::vector<TColumn>& Computed() const { return computed_; }
    const AnsiString& Name() const { return name_; }
    // The name between the server's identifier quotes.
    AnsiString Quoted() const { return Quote(name_); }
    AnsiString Quote(const AnsiString& name) const;
    // The row without NULLs, then one row per column with that column NULL.
    int RowCount() const { return int(columns_.size()) + 1; }
    bool Keyed() const { return keyed_; }
    // "id" as the server stores it.
    AnsiString KeyName() const;
    // The column of a timestamp whose rows' value lies in the hour the autumn change of
    // Europe/Berlin repeats (a zone's timestamp where the server has one).
    AnsiString AutumnColumn() const;

    // Makes the table (and the types it needs) and fills it in one transaction.
    void Create(TClientConnection& session) const;
    // The statements Create runs, in order.
    std::vector<AnsiString> Statements() const;
    // The INSERT of one row: 0 the row without NULLs, i (from 1) the row whose column i - 1
    // is NULL.
    AnsiString InsertRow(int row) const;
    // Statements that insert the row without NULLs again with the autumn column an hour
    // later, which Berlin's clock reads alike (where the server has time zones): in a table
    // without a key, that row and row 0 differ only there.
    std::vector<AnsiString> InsertAutumnTwin() const;
    // Drops the table and its types, whatever of them exists.
    void Drop(TClientConnection& session) const;

  private:
    AnsiString InsertRow(int row, const AnsiString& autumnLiteral) const;
    AnsiString KeyType() const;
    AnsiString DomainName() const;
    static AnsiString DoubledQuotes(const AnsiString& text);

    TClientKind server_;
    AnsiString name_;
    bool keyed_;
    std::vector<TColumn> columns_;
    std::vector<TColumn> computed_;
};
