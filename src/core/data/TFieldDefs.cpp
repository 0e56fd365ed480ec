/*
 * Keeps column definitions in order in a vector. Add returns a reference to the stored element,
 * and a later Add can move that element when the vector grows.
 */
#include "core/data/TFieldDefs.h"

#include "core/data/TFields.h"

TFieldDef& TFieldDefs::Add(const AnsiString& name, TFieldType type, int size, bool required)
{
    TFieldDef def;
    def.Name = name;
    def.DataType = type;
    def.Size = size;
    def.Required = required;
    items_.push_back(def);
    return items_.back();
}

// Names compare case-insensitively, so with duplicate names the first one wins.
int TFieldDefs::IndexOf(const AnsiString& name) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (SameFieldName(items_[i].Name, name))
            return int(i);
    return -1;
}

// Replaces every definition. Required is the negation of Nullable, and the remaining attributes
// are set through Add's reference before the next Add.
void TFieldDefs::AssignColumns(const std::vector<TColumnInfo>& columns)
{
    items_.clear();
    for (const TColumnInfo& column : columns) {
        TFieldDef& def = Add(column.Name, column.Type, column.Size, !column.Nullable);
        def.Kind = column.Kind;
        def.Precision = column.Precision;
        def.Scale = column.Scale;
    }
}
