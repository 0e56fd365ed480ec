#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/AnsiString.h"
#include "core/text/TSQLSyntax.h"
#include "core/text/TSQLToken.h"

// What running a statement may change, as far as its text tells, read by the tokenizer of its
// server's syntax: the data, and what the session keeps. A text that could read otherwise than
// it seems (a backslash in it) counts as one that changes the session.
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

    TStatementEffects(std::string_view text, TSQLSyntax syntax);

    TKind Kind() const { return kind_; }
    // Changes data: a statement of kind Change, or a query one of whose parts is an insert,
    // update, delete or merge ("with x as (insert ... returning id) select * from x").
    bool ChangesData() const { return changesData_; }
    // Running it changes nothing the session keeps: its settings, temporary objects, locks,
    // prepared statements, sequences' current values. A setting, a change of data (a trigger, a
    // default may do anything), a routine not known (TSessionRoutines knows PostgreSQL's) is a
    // change.
    bool LeavesSessionAlone() const { return leavesAlone_; }

  private:
    struct TRoutine {
        AnsiString Name;
        bool Known = true; // unquoted, not qualified (or pg_catalog's)
    };

    void Read(std::string_view text);
    void ReadName(const std::vector<TSQLToken>& tokens, std::size_t index,
                  std::vector<AnsiString>& words);
    void Classify(const std::vector<AnsiString>& words);
    bool RoutinesLeaveSessionAlone() const;
    // A definition that runs a query ("create table t as select ...").
    bool RunsQuery(const std::vector<AnsiString>& words) const;
    bool CallsSessionChanger() const;

    TSQLSyntax syntax_;
    TKind kind_ = TKind::Other;
    bool changesData_ = false;
    bool leavesAlone_ = false;
    std::vector<TRoutine> calls_;
    std::optional<AnsiString> copyDirection_; // "to" or "from"
};
