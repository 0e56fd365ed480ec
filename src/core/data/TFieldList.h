#pragma once

#include <vector>

#include "core/data/TField.h"

// Every field of a data set by name, flat, as lists of column names are built from; the
// fields belong to the data set's TFields.
class TFieldList
{
  public:
    int Count() const { return int(items_.size()); }
    TField& Fields(int index) const { return *items_.at(size_t(index)); }
    TField* Find(const AnsiString& name) const;
    // Raises EDatabaseError "Field 'name' not found".
    TField& FieldByName(const AnsiString& name) const;

    void Add(TField* field) { items_.push_back(field); }
    void Clear() { items_.clear(); }

  private:
    std::vector<TField*> items_;
};
