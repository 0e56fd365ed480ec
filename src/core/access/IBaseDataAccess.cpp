/*
 * Forwards each data-access call straight to the wrapped Dataset, with no checks or state of its
 * own, so Dataset must be set before any call. The getters hand back pointers into the dataset's
 * own field lists and definitions, which stay valid only while that dataset lives.
 */
#include "core/access/IBaseDataAccess.h"

bool IBaseDataAccess::Eof()
{
    return Dataset->Eof();
}

bool IBaseDataAccess::Bof()
{
    return Dataset->Bof();
}

TFieldList* IBaseDataAccess::GetFieldList()
{
    return &Dataset->FieldList();
}

TFields* IBaseDataAccess::GetFields()
{
    return &Dataset->Fields();
}

int IBaseDataAccess::GetFieldCount()
{
    return Dataset->FieldCount();
}

int IBaseDataAccess::GetRecordCount()
{
    return Dataset->RecordCount();
}

bool IBaseDataAccess::GetActive()
{
    return Dataset->Active();
}

void IBaseDataAccess::SetFieldDefs(TFieldDefs* defs)
{
    // defs is dereferenced, so a null pointer cannot be passed.
    Dataset->SetFieldDefs(*defs);
}

TFieldDefs* IBaseDataAccess::GetFieldDefs()
{
    // Gives the dataset's own definitions, not a copy made here.
    return &Dataset->FieldDefs();
}

bool IBaseDataAccess::IsEmpty()
{
    return Dataset->IsEmpty();
}

void IBaseDataAccess::Next()
{
    Dataset->Next();
}

void IBaseDataAccess::First()
{
    Dataset->First();
}

void IBaseDataAccess::Last()
{
    Dataset->Last();
}

void IBaseDataAccess::Delete()
{
    Dataset->Delete();
}

void IBaseDataAccess::Edit()
{
    Dataset->Edit();
}

void IBaseDataAccess::Insert()
{
    Dataset->Insert();
}

void IBaseDataAccess::InsertRecord(const std::vector<TValue>& values)
{
    Dataset->InsertRecord(values);
}

void IBaseDataAccess::DisableControls()
{
    Dataset->DisableControls();
}

void IBaseDataAccess::EnableControls()
{
    Dataset->EnableControls();
}

// Returns the address of the dataset's field; what an unknown name does is up to Dataset's
// FieldByName.
TField* IBaseDataAccess::FieldByName(AnsiString name)
{
    return &Dataset->FieldByName(name);
}
