#pragma once

#include <memory>
#include <string_view>

class TModelEntity;

// A walk over model entities; shared by reference and freed with its last reference.
class IModelIterator
{
  public:
    static constexpr std::string_view Guid = "{42329900-029F-46AE-96ED-6D4ABBEAFD4F}";
    virtual ~IModelIterator() = default;
    virtual bool HasNext() const = 0;
    virtual TModelEntity* Next() = 0;
    virtual void Reset() = 0;
    virtual int Count() const = 0;
};

using IModelIteratorRef = std::shared_ptr<IModelIterator>;
