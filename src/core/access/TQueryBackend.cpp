/*
 * One query backend for every pack. The constructor sets up the query component and the update
 * object. SetStatement changes the text while carrying the parameter list across. The two Open and
 * ExecSQL pairs differ only in how the final semicolon is judged: by reading the text here, or by
 * flags a statement read once already carries.
 */
#include "core/access/TQueryBackend.h"

#include "core/text/TSQLTokenizer.h"
#include "core/text/TextRoutines.h"

namespace
{

// One final ";" goes; ";;" keeps one, and a ";" followed by a blank or line break stays, as
// does one that ends a comment or literal.
AnsiString WithoutFinalSemicolon(AnsiString sql, TSQLSyntax syntax)
{
    // Text not ending in ";" is returned untouched without tokenizing, so "select 1; " keeps its
    // ";".
    if (sql.empty() || sql.back() != ';')
        return sql;
    TSQLTokenizer tokenizer(sql, syntax);
    TSQLToken last;
    for (TSQLToken token; tokenizer.Next(token);)
        last = token;
    // Only a last token that is the ";" symbol is cut: "select 1;" becomes "select 1", while text
    // whose last token is a comment or literal ending in ";" stays.
    if (last.IsSymbol(';'))
        sql.pop_back();
    return sql;
}

// An anonymous block always keeps its final ";"; a program unit's source keeps it on execute.
bool KeepsFinalSemicolon(const AnsiString& sql, TSQLSyntax syntax, bool executing)
{
    // Example: "begin null; end;" keeps its ";" on open and execute; a program unit's source keeps
    // it only when executing.
    return StartsAnonymousBlock(sql, syntax) || (executing && IsProgramUnitDDL(sql, syntax));
}

} // namespace

TQueryBackend::TQueryBackend(TCustomConnection* connection, bool editable, TSQLSyntax syntax,
                             TRules rules)
    : Query(std::make_unique<TSQLQuery>(*connection)), rules_(rules)
{
    Query->Syntax = syntax;
    Editable = editable;
    // Dataset and Params point into the owned query, so the inherited row calls reach it.
    Dataset = Query.get();
    Params = &Query->Params();
    if (!Editable) {
        Query->ReadOnly = true;
        return;
    }
    UpdateObject = std::make_unique<TUpdateSQL>();
    // Changes are cached on the query until ApplyUpdates; the query keeps a raw pointer to the
    // update object, which the backend owns.
    Query->CachedUpdates = true;
    Query->UpdateObject = UpdateObject.get();
}

int TQueryBackend::GetRowsAffected()
{
    return Query->RowsAffected();
}

void TQueryBackend::Prepare()
{
    Query->Prepare();
}

void TQueryBackend::SetStatement(const AnsiString& sql, const TStatement* statement,
                                 bool clearIndexFieldNames)
{
    // The old list is copied before Close and the new text replace it.
    const TParams before(Query->Params());
    Query->Close();
    if (statement)
        Query->SetStatement(*statement, sql);
    else
        Query->SetSQL(sql);
    if (clearIndexFieldNames)
        Query->IndexFieldNames = "";
    // Only when there were parameters: Prepare gives the new text its parameters, then the saved
    // list is assigned over them.
    if (before.Count() > 0) {
        Query->Prepare();
        Query->Params().Assign(before);
    }
}

bool TQueryBackend::Open(AnsiString sql)
{
    const TSQLSyntax reading = Query->Reading();
    if (rules_.CutFinalSemicolon && !KeepsFinalSemicolon(sql, reading, false))
        sql = WithoutFinalSemicolon(sql, reading);
    SetStatement(sql, nullptr, rules_.ClearIndexFieldNames);
    Query->Open();
    // True only when the result has at least one row.
    return !Query->Eof();
}

int TQueryBackend::ExecSQL(AnsiString sql)
{
    const TSQLSyntax reading = Query->Reading();
    if (rules_.CutFinalSemicolon && !KeepsFinalSemicolon(sql, reading, true))
        sql = WithoutFinalSemicolon(sql, reading);
    // Executing never drops the local sort.
    SetStatement(sql, nullptr, false);
    Query->ExecSQL();
    return Query->RowsAffected();
}

AnsiString TQueryBackend::Sent(const TStatement& statement, bool executing) const
{
    AnsiString sql = statement.Text();
    // Uses the statement's own findings instead of tokenizing the text again.
    if (rules_.CutFinalSemicolon && statement.EndsWithSemicolon() &&
        !statement.KeepsFinalSemicolon(executing))
        sql.pop_back();
    return sql;
}

bool TQueryBackend::Open(const TStatement& statement)
{
    SetStatement(Sent(statement, false), &statement, rules_.ClearIndexFieldNames);
    Query->Open();
    return !Query->Eof();
}

int TQueryBackend::ExecSQL(const TStatement& statement)
{
    SetStatement(Sent(statement, true), &statement, false);
    Query->ExecSQL();
    return Query->RowsAffected();
}

void TQueryBackend::ApplyUpdates()
{
    Query->ApplyUpdates();
}

void TQueryBackend::CommitUpdates()
{
    Query->CommitUpdates();
}

void TQueryBackend::CancelUpdates()
{
    Query->CancelUpdates();
}

void TQueryBackend::RestoreUpdates()
{
    Query->RestoreUpdates();
}

void TQueryBackend::SetModifySQL(AnsiString sql)
{
    if (UpdateObject)
        UpdateObject->ModifySQL = std::move(sql);
}

void TQueryBackend::SetDeleteSQL(AnsiString sql)
{
    if (UpdateObject)
        UpdateObject->DeleteSQL = std::move(sql);
}

void TQueryBackend::SetInsertSQL(AnsiString sql)
{
    if (UpdateObject)
        UpdateObject->InsertSQL = std::move(sql);
}

void TQueryBackend::SetUpdateStatements(TUpdateSQL statements)
{
    // Assigns in place, so the pointer the query holds stays valid.
    if (UpdateObject)
        *UpdateObject = std::move(statements);
}

bool TQueryBackend::UpdatesPending()
{
    return Query->UpdatesPending();
}
