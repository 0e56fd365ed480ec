#pragma once

#include "Diagrams/Model/TModelEntity.h"

// Something a classifier holds: the columns of a table.
class TFeature : public TModelEntity
{
  public:
    using TModelEntity::TModelEntity;
    AnsiString ClassName() const override { return "TFeature"; }
};
