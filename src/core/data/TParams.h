#pragma once

#include <memory>
#include <vector>

#include "core/data/TParam.h"

// The parameter list of a statement or procedure call, in order; owns its parameters
// (their addresses stay valid until they are removed).
class TParams
{
  public:
    TParams() = default;
    TParams(const TParams& other) { Assign(other); }
    TParams& operator=(const TParams& other);

    int Count() const { return int(items_.size()); }
    TParam& Items(int index) const { return *items_.at(size_t(index)); }
    TParam& operator[](int index) const { return Items(index); }

    TParam& CreateParam(TFieldType type, const AnsiString& name, TParamDirection direction);
    TParam* FindParam(const AnsiString& name) const;
    // Raises EDatabaseError "Parameter 'name' not found".
    TParam& ParamByName(const AnsiString& name) const;
    void Clear() { items_.clear(); }
    // Becomes a copy of other: names, types, directions and values.
    void Assign(const TParams& other);

  private:
    std::vector<std::unique_ptr<TParam>> items_;
};
