#pragma once

#include "Diagrams/Model/ModelTypes.h"
#include "Diagrams/Model/TEntityClass.h"
#include "Diagrams/Model/TIteratorFilter.h"

// Keeps entities of one class (or derived) whose key kind is at least a minimum.
class TClassAndVisibilityFilter : public TIteratorFilter
{
  public:
    TClassAndVisibilityFilter(TEntityClass entityClass, TVisibility minimum)
        : class_(entityClass), minimum_(minimum)
    {
    }
    bool Accept(TModelEntity* entity) const override;

  private:
    TEntityClass class_;
    TVisibility minimum_;
};
