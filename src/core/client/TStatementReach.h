#pragma once

#include <string_view>
#include <vector>

#include "core/AnsiString.h"
#include "core/text/TSQLSyntax.h"
#include "core/text/TSQLToken.h"

// What a statement can reach of the session it runs on, read from its text by the tokenizer of
// its server's syntax: what kind of statement it is, the routines and operators it calls and the
// names it reads. A text that could read otherwise than it seems (a backslash in it) counts as
// the kind that reaches most.
class TStatementReach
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
        Other        // call, do, prepare, declare, lock, listen, explain analyze, ...
    };
    // A name as the server compares it: an unquoted PostgreSQL name in lower case, a quoted one
    // as written inside its quotes.
    struct TName {
        AnsiString Schema; // empty when not qualified
        AnsiString Name;
        bool operator==(const TName&) const = default;
    };

    TStatementReach(std::string_view text, TSQLSyntax syntax);

    TKind Kind() const { return kind_; }
    // A query the server can keep as a cursor and hand over in pages: it begins with a query
    // word and holds no word that could make it change data or lock rows ("insert", "update",
    // "delete", "merge", "into", "lock", a "for" locking clause), nor a second statement.
    bool PlainQuery() const { return plain_; }
    // Changes data: a statement of kind Change, or a query one of whose parts is an insert,
    // update, delete or merge ("with x as (insert ... returning id) select * from x").
    bool ChangesData() const { return changesData_; }
    // A plain query whose answer is the same on every session of its login that has the same
    // settings, database and temporary objects, and that changes nothing: every routine it
    // calls is a built-in known so, called by its bare name (or PostgreSQL's "pg_catalog."),
    // and it reads no variable (MySQL's "@"), no counter the statement before left
    // (found_rows), no sequence.
    bool AnswersAlike() const { return answersAlike_; }
    // As far as its text tells, running it changes nothing the session keeps: its settings,
    // temporary objects, locks, prepared statements, sequences' current values. A setting, a
    // change of data (a trigger, a default may do anything), a routine not known is a change.
    bool LeavesSessionAlone() const { return leavesAlone_; }
    // MySQL: it reads what the statement before it left in the session (found_rows(),
    // row_count(), the warnings).
    bool ReadsLastStatement() const { return readsLast_; }
    // Every routine it calls is a built-in that changes nothing the session keeps.
    bool RoutinesLeaveSessionAlone() const;

    // MySQL: a database whose tables answer each session for itself (information_schema,
    // performance_schema, sys).
    static bool IsSessionSchema(const AnsiString& schema);

    // The names it reads, the ones not followed by "(": candidates for the tables and views it
    // reads (a column's or an alias's name among them).
    const std::vector<TName>& Names() const { return names_; }
    // The routines it calls, in lower case.
    const std::vector<AnsiString>& Routines() const { return routines_; }
    // PostgreSQL: the operators it writes, each run of operator signs and each sign alone.
    const std::vector<AnsiString>& Operators() const { return operators_; }

  private:
    struct TRoutine {
        AnsiString Name;
        bool Known = true;      // unquoted, not qualified (or pg_catalog's)
        bool Arguments = false; // something stands between its brackets
    };

    void Read(std::string_view text);
    void ReadName(const std::vector<TSQLToken>& tokens, std::size_t index,
                  std::vector<AnsiString>& words);
    void AddOperator(const AnsiString& run);
    AnsiString NameOf(const TSQLToken& token) const;
    void Classify(const std::vector<AnsiString>& words);
    bool RoutinesAnswerAlike() const;
    // A definition that runs a query ("create table t as select ...").
    bool RunsQuery(const std::vector<AnsiString>& words) const;
    bool CallsSessionChanger() const;
    bool ReadsSessionTables() const;

    TSQLSyntax syntax_;
    TKind kind_ = TKind::Other;
    bool plain_ = false;
    bool changesData_ = false;
    bool answersAlike_ = false;
    bool leavesAlone_ = false;
    bool readsLast_ = false;
    bool variables_ = false;    // MySQL: "@"
    bool temporary_ = false;    // the word "temp" or "temporary"
    bool sequenceRead_ = false; // MySQL: "next value for", "previous value for"
    std::vector<TName> names_;
    std::vector<TRoutine> calls_;
    std::vector<AnsiString> routines_;
    std::vector<AnsiString> operators_;
};
