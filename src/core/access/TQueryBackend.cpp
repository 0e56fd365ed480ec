#include "core/access/TQueryBackend.h"

#include "core/text/TextRoutines.h"

namespace
{

// One final ";" goes; ";;" keeps one, and a ";" followed by a blank or line break stays.
AnsiString WithoutFinalSemicolon(AnsiString sql)
{
    if (!sql.empty() && sql.back() == ';')
        sql.pop_back();
    return sql;
}

// An anonymous block always keeps its final ";"; a program unit's source keeps it on execute.
bool KeepsFinalSemicolon(const AnsiString& sql, bool executing)
{
    return StartsAnonymousBlock(sql) || (executing && IsProgramUnitDDL(sql));
}

} // namespace

TQueryBackend::TQueryBackend(TCustomConnection* connection, bool editable, TRules rules)
    : Query(std::make_unique<TSQLQuery>(*connection)), rules_(rules)
{
    Editable = editable;
    Dataset = Query.get();
    Params = &Query->Params();
    if (!Editable) {
        Query->ReadOnly = true;
        return;
    }
    UpdateObject = std::make_unique<TUpdateSQL>();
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

void TQueryBackend::SetStatement(const AnsiString& sql, bool clearIndexFieldNames)
{
    const TParams before(Query->Params());
    Query->Close();
    Query->SetSQL(sql);
    if (clearIndexFieldNames)
        Query->IndexFieldNames = "";
    if (before.Count() > 0) {
        Query->Prepare();
        Query->Params().Assign(before);
    }
}

bool TQueryBackend::Open(AnsiString sql)
{
    if (rules_.CutFinalSemicolon && !KeepsFinalSemicolon(sql, false))
        sql = WithoutFinalSemicolon(sql);
    SetStatement(sql, rules_.ClearIndexFieldNames);
    Query->Open();
    return !Query->Eof();
}

int TQueryBackend::ExecSQL(AnsiString sql)
{
    if (rules_.CutFinalSemicolon && !KeepsFinalSemicolon(sql, true))
        sql = WithoutFinalSemicolon(sql);
    SetStatement(sql, false);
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
    if (UpdateObject)
        *UpdateObject = std::move(statements);
}

bool TQueryBackend::UpdatesPending()
{
    return Query->UpdatesPending();
}
