/*
 * Answers the run path's questions about one statement from the flags and first words that
 * TStatementReader filled in. It also builds the two statements a run may send in its place: a
 * plan with a prefix before the text, and a copy with values written in. Both start as a copy of
 * the whole statement and change only what the new text makes stale.
 */
#include "core/access/TStatement.h"

#include <algorithm>
#include <initializer_list>

#include "core/data/TFields.h"

namespace
{

// Plain equality: the reader lower-cases words_, so every list here is written in lower case.
bool IsAnyOf(const AnsiString& word, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](const char* candidate) { return word == candidate; });
}

} // namespace

TStatement::TStatement() : effects_(TStatementDialect::Standard) {}

TStatement::TStatement(ServerType server, TStatementEffects effects)
    : server_(server), effects_(std::move(effects))
{
}

// The order sets priority. A transaction command wins, then a program unit, then any change of
// data. So a select that changes data is a Change, and a create function is a ProgramUnit, not a
// Definition.
TStatement::TKind TStatement::Kind() const
{
    if (command_.Kind != TCommand::None)
        return TKind::Command;
    if (programUnit_)
        return TKind::ProgramUnit;
    if (ChangesData())
        return TKind::Change;
    if (opensResultSet_)
        return TKind::Query;
    if (AsksBeforeRun())
        return TKind::Definition;
    return TKind::Other;
}

bool TStatement::Refetchable() const
{
    using TEffect = TStatementEffects::TKind;
    const bool answersWithRows = effects_.Kind() == TEffect::Query ||
                                 effects_.Kind() == TEffect::Show || effects_.CopiesOut();
    return answersWithRows && command_.Kind == TCommand::None && !ChangesData() &&
           !effects_.CallsSessionChanger() && !effects_.WritesInto();
}

std::vector<AnsiString> TStatement::ParameterNames() const
{
    std::vector<AnsiString> names;
    AddParameterNamesTo(names);
    return names;
}

// Names already in the list are skipped, compared with SameFieldName, so a name used twice, or
// already added by another statement, keeps its first place.
void TStatement::AddParameterNamesTo(std::vector<AnsiString>& names) const
{
    for (const TParamMark& mark : marks_) {
        const bool known = std::any_of(names.begin(), names.end(), [&](const AnsiString& name) {
            return SameFieldName(name, mark.Name);
        });
        if (!known)
            names.push_back(mark.Name);
    }
}

bool TStatement::ServerTakesParameters() const
{
    // An empty statement has no first word, and the empty string matches none of the lists below.
    const AnsiString first = words_.empty() ? AnsiString() : words_[0];
    switch (effects_.Kind()) {
    case TStatementEffects::TKind::Query:
        return true;
    case TStatementEffects::TKind::Change:
        // A change of data takes parameters unless it is a COPY, TRUNCATE or LOAD.
        return !IsAnyOf(first, {"copy", "truncate", "load"});
    default:
        // A plan is of the statement with its parameters; a procedure's output parameters are
        // bound ones.
        return IsAnyOf(first, {"explain", "call"});
    }
}

bool TStatement::AsksBeforeRun() const
{
    return !words_.empty() && IsAnyOf(words_[0], {"create", "drop", "alter"});
}

bool TStatement::CommitsAtOnce() const
{
    return !words_.empty() &&
           IsAnyOf(words_[0], {"create", "drop", "alter", "backup", "restore", "call"});
}

bool TStatement::KeepsFinalSemicolon(bool executing) const
{
    return anonymousBlock_ || (executing && programUnit_);
}

// Marks shift by the prefix length. With "explain " (8 characters), a mark at 20 moves to 28. The
// plan drops the command and block flags, so it is never taken for a transaction command or a
// program unit.
TStatement TStatement::Explained(const AnsiString& prefix, bool runs) const
{
    TStatement plan(*this);
    plan.text_ = prefix + text_;
    for (TParamMark& mark : plan.marks_)
        mark.Start += prefix.size();
    plan.effects_ = effects_.Planned(runs);
    plan.words_ = {"explain"};
    plan.command_ = {};
    plan.programUnit_ = plan.anonymousBlock_ = plan.selectableBlock_ = false;
    plan.writtenAsQuery_ = true;
    // The plan is opened for rows on MySQL and PostgreSQL only.
    plan.opensResultSet_ = server_ == stype::MySQL || server_ == stype::PostgreSQL;
    return plan;
}

// Marks are cleared because the new text holds literals where they stood; the kind and effects
// stay as read.
TStatement TStatement::WithValuesWritten(AnsiString text) const
{
    TStatement written(*this);
    written.text_ = std::move(text);
    written.marks_.clear();
    return written;
}
