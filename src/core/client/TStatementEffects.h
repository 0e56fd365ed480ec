#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "core/AnsiString.h"
#include "core/client/TStatementDialect.h"
#include "core/text/TSQLSyntax.h"
#include "core/text/TSQLToken.h"

// What running a statement may change, as far as its text tells: the data, and what the session
// keeps. Read from the tokens of the session's syntax with the words of the server's dialect,
// either from a text or fed token by token by a reader that reads the statement for more (so
// that the text is read once). A text that could read otherwise than it seems (a backslash in
// it) counts as one that changes the session.
class TStatementEffects
{
  public:
    enum class TKind {
        Query,       // select, with, values, table
        Show,        // show, describe, explain without analyze
        Transaction, // begin, commit, rollback, savepoint; a setting for the transaction alone
        Use,         // MySQL's use
        Set,         // a setting of the session
        Definition,  // create, alter, drop, comment, grant, revoke
        Change,      // insert, update, delete, merge, replace, copy, truncate, load
        Other        // call, do, prepare, declare, lock, listen, explain analyze, copy to, ...
    };

    TStatementEffects(std::string_view text, TSQLSyntax syntax, TStatementDialect dialect);
    // Fed by Add, token by token, and then End.
    explicit TStatementEffects(TStatementDialect dialect) : dialect_(dialect) {}
    // The statement's next token, blanks and comments too; its text stays readable until End.
    void Add(const TSQLToken& token);
    // The statement's tokens are all read.
    void End();

    TKind Kind() const { return kind_; }
    // Changes data: a statement of kind Change, a query one of whose parts is an insert, update,
    // delete or merge ("with x as (insert ... returning id) select * from x"), a COPY of such a
    // query, and a plan that runs what it explains (EXPLAIN ANALYZE DELETE, MariaDB's ANALYZE
    // DELETE).
    bool ChangesData() const { return changesData_; }
    // Running it changes nothing the session keeps: its settings, temporary objects, locks,
    // prepared statements, sequences' current values. A setting, a change of data (a trigger, a
    // default may do anything), a routine not known (TSessionRoutines knows PostgreSQL's) is a
    // change.
    bool LeavesSessionAlone() const { return leavesAlone_; }
    // Calls a routine known to change what the session keeps (nextval, set_config).
    bool CallsSessionChanger() const;
    // Puts its rows somewhere (SELECT ... INTO), rather than only answering with them.
    bool WritesInto() const { return into_; }
    // Its first words are SET TRANSACTION.
    bool SetsTransaction() const { return first_ == "set" && second_ == "transaction"; }
    // Its first words are MariaDB's SET STATEMENT: settings for the one statement it runs.
    bool SetsForOneStatement() const { return first_ == "set" && second_ == "statement"; }
    // A COPY that writes its rows out, to the client or a file of the server's.
    bool CopiesOut() const { return first_ == "copy" && copyDirection_ == "to"; }
    // The effects of a plan of this statement: one that runs it (EXPLAIN ANALYZE) changes what
    // the statement changes.
    TStatementEffects Planned(bool runs) const;

  private:
    struct TRoutine {
        AnsiString Name;
        bool Known = true; // unquoted, not qualified (or pg_catalog's)
    };

    void AddWord(const TSQLToken& token);
    // A "(" after a name: the name is a routine called, unless it names a result's columns.
    void NoteCall();
    // EXPLAIN, and MariaDB's ANALYZE of a statement.
    bool IsPlanWord(const AnsiString& word) const;
    bool Explains() const;
    void Classify();
    void ClassifyExplain();
    bool RoutinesLeaveSessionAlone() const;
    bool BeginsQuery(const AnsiString& word) const;
    bool PostgreSQL() const { return dialect_ == TStatementDialect::PostgreSQL; }
    bool MySQL() const { return dialect_ == TStatementDialect::MySQL; }

    TStatementDialect dialect_;
    TKind kind_ = TKind::Other;
    bool changesData_ = false;
    bool leavesAlone_ = false;
    std::vector<TRoutine> calls_;
    // The last significant tokens, the latest first.
    std::array<TSQLToken, 3> recent_{};
    int depth_ = 0;
    AnsiString first_;
    AnsiString second_;
    AnsiString previousWord_;
    // The first word outside brackets after EXPLAIN and its options: the statement explained.
    AnsiString explained_;
    std::optional<AnsiString> copyDirection_; // "to" or "from"
    bool temporary_ = false;
    bool into_ = false;
    bool analyze_ = false;
    // A definition that runs a query ("create table t as select ...").
    bool runsQuery_ = false;
    bool backslash_ = false;
};
