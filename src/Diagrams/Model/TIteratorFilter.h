#pragma once

#include "Diagrams/Model/IIteratorFilter.h"

// Base of the model's filters; each says which entities an iterator keeps.
class TIteratorFilter : public IIteratorFilter
{
  public:
    bool Accept(TModelEntity* entity) const override = 0;
};
