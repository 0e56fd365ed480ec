#include "core/access/TQueryBackend.h"

TQueryBackend::TQueryBackend(bool editable)
{
    Editable = editable;
}

std::unique_ptr<TUpdateSQL> TQueryBackend::Bind(TSQLQuery& query)
{
    query_ = &query;
    Dataset = &query;
    Params = &query.Params();
    if (!Editable) {
        query.ReadOnly = true;
        return nullptr;
    }
    auto update = std::make_unique<TUpdateSQL>();
    query.CachedUpdates = true;
    query.UpdateObject = update.get();
    return update;
}

int TQueryBackend::GetRowsAffected()
{
    return query_->RowsAffected();
}

void TQueryBackend::Prepare()
{
    query_->Prepare();
}

bool TQueryBackend::Open(AnsiString sql)
{
    return OpenStatement(*query_, std::move(sql), {});
}

int TQueryBackend::ExecSQL(AnsiString sql)
{
    return ExecuteStatement(*query_, std::move(sql), {});
}

void TQueryBackend::GetErrorPos(int& line, int& column)
{
    line = -1;
    column = -1;
}

void TQueryBackend::ApplyUpdates()
{
    query_->ApplyUpdates();
}

void TQueryBackend::CommitUpdates()
{
    query_->CommitUpdates();
}

void TQueryBackend::CancelUpdates()
{
    query_->CancelUpdates();
}

void TQueryBackend::RestoreUpdates()
{
    query_->RestoreUpdates();
}

void TQueryBackend::SetModifySQL(AnsiString sql)
{
    if (query_->UpdateObject)
        query_->UpdateObject->ModifySQL = std::move(sql);
}

void TQueryBackend::SetDeleteSQL(AnsiString sql)
{
    if (query_->UpdateObject)
        query_->UpdateObject->DeleteSQL = std::move(sql);
}

void TQueryBackend::SetInsertSQL(AnsiString sql)
{
    if (query_->UpdateObject)
        query_->UpdateObject->InsertSQL = std::move(sql);
}

bool TQueryBackend::UpdatesPending()
{
    return query_->UpdatesPending();
}
