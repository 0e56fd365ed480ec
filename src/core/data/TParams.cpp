/*
 * Owns its parameters through unique_ptr, so references returned by CreateParam and ParamByName
 * survive the vector growing. Lookup by name is case-insensitive.
 */
#include "core/data/TParams.h"

#include "core/EDatabaseError.h"
#include "core/data/TFields.h"

TParams& TParams::operator=(const TParams& other)
{
    // Skips copying a list onto itself.
    if (this != &other)
        Assign(other);
    return *this;
}

TParam& TParams::CreateParam(TFieldType type, const AnsiString& name, TParamDirection direction)
{
    items_.push_back(std::make_unique<TParam>(name, type, direction));
    return *items_.back();
}

TParam* TParams::FindParam(const AnsiString& name) const
{
    // With duplicate names, the first parameter added wins.
    for (const auto& param : items_)
        if (SameFieldName(param->Name, name))
            return param.get();
    return nullptr;
}

TParam& TParams::ParamByName(const AnsiString& name) const
{
    if (TParam* param = FindParam(name))
        return *param;
    throw EDatabaseError("Parameter '" + name + "' not found");
}

void TParams::Assign(const TParams& other)
{
    // The full copy is built before items_ is replaced. If a copy throws, the list is unchanged;
    // otherwise the old parameters are destroyed only at the move.
    std::vector<std::unique_ptr<TParam>> copy;
    copy.reserve(other.items_.size());
    for (const auto& param : other.items_)
        copy.push_back(std::make_unique<TParam>(*param));
    items_ = std::move(copy);
}
