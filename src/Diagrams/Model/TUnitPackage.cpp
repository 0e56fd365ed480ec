/*
 * Owns a unit's classifiers and its dependencies on other units. Tables are added by name and
 * found here or through the direct dependencies. When a table is removed, every table the root can
 * reach drops its listener link and its references to the removed one. Only then is the table
 * freed and the after-change notice sent.
 */
#include "Diagrams/Model/TUnitPackage.h"

#include <algorithm>

#include "Diagrams/Model/ModelAssert.h"
#include "Diagrams/Model/ModelNames.h"
#include "Diagrams/Model/TDataType.h"
#include "Diagrams/Model/TERTable.h"
#include "Diagrams/Model/TInterface.h"
#include "Diagrams/Model/TLogicPackage.h"
#include "Diagrams/Model/TModelIterator.h"
#include "Diagrams/Model/TUnitDependency.h"
#include "core/Exception.h"

TUnitPackage::TUnitPackage(TModelEntity* owner) : TAbstractPackage(owner) {}

TUnitPackage::~TUnitPackage() = default;

TListenerInterface TUnitPackage::GetBeforeListener() const
{
    return ListenerInterfaceOf<IBeforeUnitPackageListener>;
}

TListenerInterface TUnitPackage::GetAfterListener() const
{
    return ListenerInterfaceOf<IAfterUnitPackageListener>;
}

TERTable* TUnitPackage::AddClass(const AnsiString& name)
{
    // Only tables are reused, by exact name; interfaces and data types are always added anew, so
    // duplicate names can arise for them.
    if (auto* existing = dynamic_cast<TERTable*>(FindOwnClassifier(name, ClassOf<TERTable>, true)))
        return existing;
    return AddOwned<TERTable>(classifiers_, name);
}

TInterface* TUnitPackage::AddInterface(const AnsiString& name)
{
    return AddOwned<TInterface>(classifiers_, name);
}

TDataType* TUnitPackage::AddDatatype(const AnsiString& name)
{
    return AddOwned<TDataType>(classifiers_, name);
}

void TUnitPackage::RemoveClass(TERTable* table)
{
    const auto found = std::find_if(classifiers_.begin(), classifiers_.end(),
                                    [table](const auto& item) { return item.get() == table; });
    // A table of another unit is left alone and nothing is fired.
    if (found == classifiers_.end())
        return;
    // Off the list first, so the tables that are told of the change no longer find it.
    std::unique_ptr<TClassifier> leaving = std::move(*found);
    classifiers_.erase(found);
    // Done while the table is still alive, before leaving frees it.
    ForgetEverywhere(table);
    leaving.reset();
    Fire(TListenerMethodType::mtAfterChange);
}

void TUnitPackage::ForgetEverywhere(TERTable* table)
{
    auto* root = dynamic_cast<TLogicPackage*>(GetRoot());
    // Without a logic package as root, only this unit's tables are cleaned. The removed table is
    // already off its list, so it is never asked to forget itself.
    std::vector<TUnitPackage*> units = root ? root->AllUnits() : std::vector<TUnitPackage*>{this};
    for (TUnitPackage* unit : units)
        for (const auto& classifier : unit->classifiers_)
            if (auto* other = dynamic_cast<TERTable*>(classifier.get())) {
                other->RemoveListener(table);
                other->ForgetTable(table);
            }
}

IModelIteratorRef TUnitPackage::GetClassifiers() const
{
    // Borrows the live list: the iterator reads it at each step and must not outlive this package.
    return MakeIterator(classifiers_, false);
}

IModelIteratorRef TUnitPackage::GetUnitDependencies() const
{
    return MakeIterator(unitDependencies_, false);
}

TClassifier* TUnitPackage::FindClassifier(const AnsiString& name, bool raiseIfMissing,
                                          TEntityClass entityClass, bool caseSensitive) const
{
    TClassifier* found = FindOwnClassifier(name, entityClass, caseSensitive);
    // Only each dependency's own classifiers are searched, in order, not the units they depend on
    // in turn.
    for (auto it = unitDependencies_.begin(); !found && it != unitDependencies_.end(); ++it)
        if ((*it)->Package)
            found = (*it)->Package->FindOwnClassifier(name, entityClass, caseSensitive);
    if (!found && raiseIfMissing)
        throw Exception(ClassName() + ".FindClassifier failed: " + name);
    return found;
}

TClassifier* TUnitPackage::FindOwnClassifier(const AnsiString& name, TEntityClass entityClass,
                                             bool caseSensitive) const
{
    // A null entityClass takes any classifier; the first match in list order wins.
    for (const auto& classifier : classifiers_)
        if ((!entityClass || entityClass(classifier.get())) &&
            SameNames(classifier->Name(), name, caseSensitive))
            return classifier.get();
    return nullptr;
}

TUnitDependency* TUnitPackage::AddUnitDependency(TUnitPackage* target, TVisibility kind)
{
    // Duplicates of the same target are not checked, and each call adds another dependency.
    ModelAssert(target != nullptr && target != this,
                "TUnitPackage.AddUnitDependency invalid parameter");
    auto dependency = std::make_unique<TUnitDependency>(this);
    dependency->Package = target;
    dependency->SetVisibility(kind);
    unitDependencies_.push_back(std::move(dependency));
    return unitDependencies_.back().get();
}
