#pragma once

#include <vector>

#include "core/client/TClientCursor.h"
#include "core/data/TFieldDef.h"

// The column descriptions of a data set, in column order.
class TFieldDefs
{
  public:
    int Count() const { return int(items_.size()); }
    const TFieldDef& Items(int index) const { return items_.at(size_t(index)); }
    TFieldDef& Add(const AnsiString& name, TFieldType type, int size = 0, bool required = false);
    void Clear() { items_.clear(); }
    // -1 when no definition has that name (compared without regard to case).
    int IndexOf(const AnsiString& name) const;

    void Assign(const TFieldDefs& other) { items_ = other.items_; }
    void AssignColumns(const std::vector<TColumnInfo>& columns);

  private:
    std::vector<TFieldDef> items_;
};
