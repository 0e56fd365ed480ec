#pragma once

#include <memory>
#include <vector>

#include "Diagrams/Model/IModelIterator.h"
#include "Diagrams/Model/TAbstractPackage.h"

class TUnitPackage;

// A package of packages: the model's root.
class TLogicPackage : public TAbstractPackage
{
  public:
    // The name of the unit every new root gets first.
    static constexpr const char* UnknownName = "<<Unknown>>";

    explicit TLogicPackage(TModelEntity* owner);
    ~TLogicPackage() override;
    AnsiString ClassName() const override { return "TLogicPackage"; }
    TListenerInterface GetBeforeListener() const override;
    TListenerInterface GetAfterListener() const override;

    TUnitPackage* AddUnit(const AnsiString& name);
    IModelIteratorRef GetPackages() const;
    IModelIteratorRef GetAllUnitPackages() const;
    IModelIteratorRef GetAllClassifiers() const;
    TUnitPackage* FindUnitPackage(const AnsiString& name, bool raiseIfMissing = false,
                                  bool caseSensitive = false) const;
    // Every unit below this package, depth first, the unknown one included.
    std::vector<TUnitPackage*> AllUnits() const;

  private:
    std::vector<std::unique_ptr<TAbstractPackage>> packages_;
};
