#pragma once

#include <vector>

#include "core/AnsiString.h"
#include "core/client/TStatementEffects.h"
#include "core/data/TSQLParamParser.h"
#include "core/settings/ConnectionKinds.h"

// One statement the user runs, as its text was read once (TStatementReader, fed by the SQL
// editor's TStatementScript) by the session's reading of literals and comments: what every step
// between the Run command and the server asks about it, so that none of them reads the text again.
//
// What each kind gets on each road is the SQL editor's run plan (TRunPlan), written there as a
// table.
class TStatement
{
  public:
    enum class TKind {
        // Its first word is a query's (select, with; MariaDB's show, describe, explain;
        // PostgreSQL's explain; DB2's values) and nothing in it changes data: opened for its rows
        // on the session as it stands.
        Query,
        // Changes rows: a change of data, or a query, COPY or plan one of whose parts does.
        Change,
        // create, drop, alter: put to the user before it runs, committed at once.
        Definition,
        // A program unit's source (create function, trigger, package, procedure; Firebird's
        // execute block), sent whole: its colons and semicolons are its own.
        ProgramUnit,
        // The user's own transaction or table-lock command, run as typed.
        Command,
        // Anything else (set, call, execute, fetch, PostgreSQL's show, grant): opened, its rows
        // shown when it answers with rows.
        Other
    };

    // A statement that starts, ends or marks a transaction as the server reads it, or takes or
    // releases MariaDB's table locks (which a start of a transaction would release): the user's
    // own command, run on the session as typed, never inside a transaction or savepoint of the
    // window's.
    struct TCommand {
        enum TKind { None, Start, Commit, Rollback, Other, LockTables, UnlockTables };
        TKind Kind = None;
        // Written with no option ("begin", "commit work", "rollback"): it means what the main
        // window's Start transaction, Commit or Rollback does, and runs as those do.
        bool Plain = false;
    };

    // The empty statement.
    TStatement();

    // The text as it is sent: from its first code (the blanks and comments before it left out)
    // to its last character that is no blank.
    const AnsiString& Text() const { return text_; }
    // Where it stands in the text read: the line it begins on (from 0, as the editor counts
    // them) and the place after its last character.
    int FirstLine() const { return firstLine_; }
    std::size_t End() const { return end_; }
    ServerType Server() const { return server_; }

    TKind Kind() const;
    TCommand Command() const { return command_; }
    bool ChangesData() const { return effects_.ChangesData(); }
    // Written as a query (its first word is a query's, or EXPLAIN), or as a COPY of one: on
    // PostgreSQL the server counts the rows its outer query answers with, not those it changed.
    bool WrittenAsQuery() const { return writtenAsQuery_; }
    // A program unit that answers with rows: Firebird's execute block with output parameters.
    bool SelectableBlock() const { return selectableBlock_; }
    // Its rows can be fetched again without changing anything: a query, SHOW or plan, or a COPY
    // of one, that changes no data, calls no routine known to change the session and puts its
    // rows nowhere.
    bool Refetchable() const;
    // The parameter markers (":name") as they stand in Text(); a program unit has none.
    const std::vector<TParamMark>& Marks() const { return marks_; }
    // Each name once, in the order of first use.
    std::vector<AnsiString> ParameterNames() const;
    // Adds its names that names lacks, in order.
    void AddParameterNamesTo(std::vector<AnsiString>& names) const;
    // The server takes parameters in the statement: a query, a change of data, EXPLAIN or CALL.
    // Another (EXECUTE, DO, SET, a definition) gets its values written in as literals.
    bool ServerTakesParameters() const;
    // create, drop, alter: asked about before a run that starts its own transaction.
    bool AsksBeforeRun() const;
    // create, drop, alter, backup, restore, call: committed at once after a run that started its
    // own transaction.
    bool CommitsAtOnce() const;
    // CALL of a procedure.
    bool CallsProcedure() const { return !words_.empty() && words_[0] == "call"; }
    // Its last character is a ";" that ends it (not one of a literal or comment).
    bool EndsWithSemicolon() const { return endsWithSemicolon_; }
    // The final ";" is part of the statement: an anonymous block's always, a program unit's
    // source's when executed.
    bool KeepsFinalSemicolon(bool executing) const;
    // What running it may change: read with the statement, for the client layer too.
    const TStatementEffects& Effects() const { return effects_; }

    // The statement with a plan's words before it ("explain "): runs says the plan runs it.
    TStatement Explained(const AnsiString& prefix, bool runs) const;
    // The statement as sent with its parameters' values written in as literals: no markers.
    TStatement WithValuesWritten(AnsiString text) const;

  private:
    friend class TStatementReader;
    TStatement(ServerType server, TStatementEffects effects);

    AnsiString text_;
    int firstLine_ = 0;
    std::size_t end_ = 0;
    ServerType server_ = stype::None;
    TStatementEffects effects_;
    TCommand command_;
    std::vector<TParamMark> marks_;
    // The first words, lower-cased, up to a sign (at most four).
    std::vector<AnsiString> words_;
    bool programUnit_ = false;
    bool anonymousBlock_ = false;
    bool selectableBlock_ = false;
    bool writtenAsQuery_ = false;
    bool opensResultSet_ = false;
    bool endsWithSemicolon_ = false;
};
