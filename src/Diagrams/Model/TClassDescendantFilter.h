#pragma once

#include "Diagrams/Model/TIteratorFilter.h"

class TERTable;

// Keeps the tables whose ancestor is one table.
class TClassDescendantFilter : public TIteratorFilter
{
  public:
    explicit TClassDescendantFilter(TERTable* ancestor) : ancestor_(ancestor) {}
    bool Accept(TModelEntity* entity) const override;

  private:
    TERTable* ancestor_;
};
