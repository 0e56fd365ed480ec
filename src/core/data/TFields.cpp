/*
 * Finds owned fields by name through SameFieldName, the comparison that field and parameter
 * lookups share.
 */
#include "core/data/TFields.h"

#include <algorithm>

#include "core/EDatabaseError.h"

bool SameFieldName(const AnsiString& a, const AnsiString& b)
{
    // The two-range std::equal is false when lengths differ, so "Id" matches "ID" but not "Ids".
    // Casting to unsigned char keeps bytes above 127 from reaching tolower as negative values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

TField* TFields::FindField(const AnsiString& name) const
{
    for (const auto& field : items_)
        if (SameFieldName(field->FieldName(), name))
            return field.get();
    return nullptr;
}

TField& TFields::FieldByName(const AnsiString& name) const
{
    if (TField* field = FindField(name))
        return *field;
    throw EDatabaseError("Field '" + name + "' not found");
}
