/*
 * Looks up non-owned field pointers by case-insensitive name. Find returns the first match or
 * null, and FieldByName turns null into EDatabaseError.
 */
#include "core/data/TFieldList.h"

#include "core/EDatabaseError.h"
#include "core/data/TFields.h"

TField* TFieldList::Find(const AnsiString& name) const
{
    for (TField* field : items_)
        if (SameFieldName(field->FieldName(), name))
            return field;
    return nullptr;
}

TField& TFieldList::FieldByName(const AnsiString& name) const
{
    if (TField* field = Find(name))
        return *field;
    throw EDatabaseError("Field '" + name + "' not found");
}
