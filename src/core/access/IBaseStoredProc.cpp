/*
 * Default row access for stored procedures: every row call forwards to Dataset, which stays null
 * until a backend sets it, so each call needs a backend that has published its data set.
 */
#include "core/access/IBaseStoredProc.h"

bool IBaseStoredProc::Eof()
{
    return Dataset->Eof();
}

bool IBaseStoredProc::Bof()
{
    return Dataset->Bof();
}

TFieldList* IBaseStoredProc::GetFieldList()
{
    // Pointers handed out here address members of the data set and live only as long as it does.
    return &Dataset->FieldList();
}

TFields* IBaseStoredProc::GetFields()
{
    return &Dataset->Fields();
}

int IBaseStoredProc::GetFieldCount()
{
    return Dataset->FieldCount();
}

int IBaseStoredProc::GetRecordCount()
{
    return Dataset->RecordCount();
}

bool IBaseStoredProc::GetActive()
{
    return Dataset->Active();
}

void IBaseStoredProc::SetFieldDefs(TFieldDefs* defs)
{
    // defs must not be null: it is dereferenced.
    Dataset->SetFieldDefs(*defs);
}

TFieldDefs* IBaseStoredProc::GetFieldDefs()
{
    return &Dataset->FieldDefs();
}

AnsiString IBaseStoredProc::GetResult()
{
    // Gives empty text; a backend must still override this, and may call it for that empty
    // default.
    return "";
}

bool IBaseStoredProc::IsEmpty()
{
    return Dataset->IsEmpty();
}

void IBaseStoredProc::Next()
{
    Dataset->Next();
}

void IBaseStoredProc::First()
{
    Dataset->First();
}

void IBaseStoredProc::Last()
{
    Dataset->Last();
}

void IBaseStoredProc::Delete()
{
    Dataset->Delete();
}

void IBaseStoredProc::Edit()
{
    Dataset->Edit();
}

void IBaseStoredProc::Insert()
{
    Dataset->Insert();
}

void IBaseStoredProc::InsertRecord(const std::vector<TValue>& values)
{
    Dataset->InsertRecord(values);
}

void IBaseStoredProc::DisableControls()
{
    Dataset->DisableControls();
}

void IBaseStoredProc::EnableControls()
{
    Dataset->EnableControls();
}

TField* IBaseStoredProc::FieldByName(AnsiString name)
{
    return &Dataset->FieldByName(name);
}
