#include "core/access/IBaseQuery.h"

#include "core/data/TSQLQuery.h"
#include "core/text/TextRoutines.h"

bool IBaseQuery::Eof()
{
    return Dataset->Eof();
}

bool IBaseQuery::Bof()
{
    return Dataset->Bof();
}

TFieldList* IBaseQuery::GetFieldList()
{
    return &Dataset->FieldList();
}

TFields* IBaseQuery::GetFields()
{
    return &Dataset->Fields();
}

int IBaseQuery::GetFieldCount()
{
    return Dataset->FieldCount();
}

int IBaseQuery::GetRecordCount()
{
    return Dataset->RecordCount();
}

bool IBaseQuery::GetActive()
{
    return Dataset->Active();
}

AnsiString IBaseQuery::GetBookmark()
{
    return Dataset->GetBookmark();
}

void IBaseQuery::SetBookmark(AnsiString bookmark)
{
    Dataset->GotoBookmark(bookmark);
}

void IBaseQuery::SetFieldDefs(TFieldDefs* defs)
{
    Dataset->SetFieldDefs(*defs);
}

TFieldDefs* IBaseQuery::GetFieldDefs()
{
    return &Dataset->FieldDefs();
}

void IBaseQuery::StartInsert()
{
    Dataset->Insert();
}

void IBaseQuery::DeleteCurrent()
{
    Dataset->Delete();
}

void IBaseQuery::Post()
{
    Dataset->Post();
}

bool IBaseQuery::IsEmpty()
{
    return Dataset->IsEmpty();
}

void IBaseQuery::Next()
{
    Dataset->Next();
}

void IBaseQuery::First()
{
    Dataset->First();
}

void IBaseQuery::Last()
{
    Dataset->Last();
}

void IBaseQuery::Delete()
{
    Dataset->Delete();
}

void IBaseQuery::Edit()
{
    Dataset->Edit();
}

void IBaseQuery::Insert()
{
    Dataset->Insert();
}

void IBaseQuery::InsertRecord(const std::vector<TValue>& values)
{
    Dataset->InsertRecord(values);
}

void IBaseQuery::DisableControls()
{
    Dataset->DisableControls();
}

void IBaseQuery::EnableControls()
{
    Dataset->EnableControls();
}

TField* IBaseQuery::FieldByName(AnsiString name)
{
    return &Dataset->FieldByName(name);
}

namespace
{

// One final ";" goes; ";;" keeps one, and a ";" followed by a blank or line break stays.
AnsiString WithoutFinalSemicolon(AnsiString sql)
{
    if (!sql.empty() && sql.back() == ';')
        sql.pop_back();
    return sql;
}

} // namespace

void IBaseQuery::SetStatement(TSQLQuery& query, const AnsiString& sql, const TParams& before,
                              bool clearIndexFieldNames)
{
    query.Close();
    query.SetSQL(sql);
    if (clearIndexFieldNames)
        query.IndexFieldNames = "";
    if (before.Count() > 0) {
        query.Prepare();
        query.Params().Assign(before);
    }
}

bool IBaseQuery::OpenStatement(TSQLQuery& query, AnsiString sql, TStatementRules rules)
{
    if (rules.CutFinalSemicolon)
        sql = WithoutFinalSemicolon(sql);
    const TParams before(query.Params());
    SetStatement(query, sql, before, rules.ClearIndexFieldNames);
    query.Open();
    return !query.Eof();
}

int IBaseQuery::ExecuteStatement(TSQLQuery& query, AnsiString sql, TStatementRules rules)
{
    if (rules.CutFinalSemicolon && !IsProgramUnitDDL(sql))
        sql = WithoutFinalSemicolon(sql);
    const TParams before(query.Params());
    SetStatement(query, sql, before, false);
    query.ExecSQL();
    return query.RowsAffected();
}
