/*
 * Filter that drops one entity, compared by pointer identity, and keeps every other entity.
 */
#pragma once

#include "Diagrams/Model/TIteratorFilter.h"

// Keeps every entity but one.
class TEntitySkipFilter : public TIteratorFilter
{
  public:
    explicit TEntitySkipFilter(TModelEntity* skipped) : skipped_(skipped) {}
    bool Accept(TModelEntity* entity) const override { return entity != skipped_; }

  private:
    TModelEntity* skipped_;
};
