#pragma once

#include "Diagrams/Model/TModelEntity.h"

class TUnitPackage;

// One unit's use of another; its visibility holds the kind of the dependency.
class TUnitDependency : public TModelEntity
{
  public:
    using TModelEntity::TModelEntity;
    AnsiString ClassName() const override { return "TUnitDependency"; }

    TUnitPackage* Package = nullptr;
};
