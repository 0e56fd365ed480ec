/*
 * Interface of a yes-or-no test on a model entity, identified by its GUID and held through shared
 * pointers.
 */
#pragma once

#include <memory>
#include <string_view>

class TModelEntity;

class IIteratorFilter
{
  public:
    static constexpr std::string_view Guid = "{FD77FD42-456C-4B8A-A917-A2555881E164}";
    virtual ~IIteratorFilter() = default;
    virtual bool Accept(TModelEntity* entity) const = 0;
};

using IIteratorFilterRef = std::shared_ptr<IIteratorFilter>;
