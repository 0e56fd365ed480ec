#pragma once

#include "Diagrams/Model/TModelEntity.h"

// A package of the model: the root logic package, or a unit that holds tables.
class TAbstractPackage : public TModelEntity
{
  public:
    using TModelEntity::TModelEntity;
    AnsiString ClassName() const override { return "TAbstractPackage"; }

    // The package's layout file, else its owner's, else empty.
    AnsiString GetConfigFile() const;
    void SetConfigFile(const AnsiString& fileName);

  private:
    AnsiString configFile_;
};

// A sentinel package a view may be set to, meaning the tables of every unit.
TAbstractPackage* AllClassesPackage();
