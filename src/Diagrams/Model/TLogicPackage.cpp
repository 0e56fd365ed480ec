/*
 * Implements the root package. It owns sub-packages, creates units, and gathers units and their
 * classifiers depth first through nested logic packages. The unknown unit is counted by AllUnits
 * but left out of the unit and classifier iterators. Unit lookup searches nested logic packages in
 * place and can raise when no unit matches.
 */
#include "Diagrams/Model/TLogicPackage.h"

#include "Diagrams/Model/ModelNames.h"
#include "Diagrams/Model/TClassifier.h"
#include "Diagrams/Model/TModelIterator.h"
#include "Diagrams/Model/TUnitPackage.h"
#include "core/Exception.h"

TLogicPackage::TLogicPackage(TModelEntity* owner) : TAbstractPackage(owner) {}

TLogicPackage::~TLogicPackage() = default;

TListenerInterface TLogicPackage::GetBeforeListener() const
{
    return ListenerInterfaceOf<IBeforeLogicPackageListener>;
}

TListenerInterface TLogicPackage::GetAfterListener() const
{
    return ListenerInterfaceOf<IAfterLogicPackageListener>;
}

TUnitPackage* TLogicPackage::AddUnit(const AnsiString& name)
{
    // The new unit is appended and announced; if a before-listener raises, the unit is taken off
    // the list and freed.
    return AddOwned<TUnitPackage>(packages_, name);
}

IModelIteratorRef TLogicPackage::GetPackages() const
{
    return MakeIterator(packages_, false);
}

std::vector<TUnitPackage*> TLogicPackage::AllUnits() const
{
    std::vector<TUnitPackage*> units;
    // Entries are taken in stored order, and nested logic packages expand in place. Any other
    // package kind is skipped.
    for (const auto& package : packages_) {
        if (auto* unit = dynamic_cast<TUnitPackage*>(package.get()))
            units.push_back(unit);
        else if (auto* logic = dynamic_cast<TLogicPackage*>(package.get()))
            for (TUnitPackage* nested : logic->AllUnits())
                units.push_back(nested);
    }
    return units;
}

IModelIteratorRef TLogicPackage::GetAllUnitPackages() const
{
    TModelIterator::Entities units;
    for (TUnitPackage* unit : AllUnits())
        if (unit->Name() != UnknownName)
            units.push_back(unit);
    return MakeIterator(std::move(units));
}

IModelIteratorRef TLogicPackage::GetAllClassifiers() const
{
    TModelIterator::Entities classifiers;
    for (TUnitPackage* unit : AllUnits())
        if (unit->Name() != UnknownName)
            for (const auto& classifier : unit->Classifiers())
                classifiers.push_back(classifier.get());
    return MakeIterator(std::move(classifiers));
}

TUnitPackage* TLogicPackage::FindUnitPackage(const AnsiString& name, bool raiseIfMissing,
                                             bool caseSensitive) const
{
    for (const auto& package : packages_) {
        if (auto* logic = dynamic_cast<TLogicPackage*>(package.get())) {
            // Nested packages are always searched ignoring case, whatever caseSensitive says.
            if (TUnitPackage* nested = logic->FindUnitPackage(name, raiseIfMissing, false))
                return nested;
        } else if (auto* unit = dynamic_cast<TUnitPackage*>(package.get());
                   unit && SameNames(unit->Name(), name, caseSensitive))
            return unit;
    }
    // The message names the class and the sought name, for example "TLogicPackage.FindUnitPackage
    // failed: Sales".
    if (raiseIfMissing)
        throw Exception(ClassName() + ".FindUnitPackage failed: " + name);
    return nullptr;
}
