#pragma once

#include <memory>
#include <vector>

#include "core/data/TField.h"

// Field and parameter names compare without regard to (ASCII) case.
bool SameFieldName(const AnsiString& a, const AnsiString& b);

// The fields of an open data set, in column order; owns them.
class TFields
{
  public:
    int Count() const { return int(items_.size()); }
    TField& Fields(int index) const { return *items_.at(size_t(index)); }
    TField& operator[](int index) const { return Fields(index); }
    TField* FindField(const AnsiString& name) const;
    // Raises EDatabaseError "Field 'name' not found".
    TField& FieldByName(const AnsiString& name) const;

    void Add(std::unique_ptr<TField> field) { items_.push_back(std::move(field)); }
    void Clear() { items_.clear(); }

  private:
    std::vector<std::unique_ptr<TField>> items_;
};
