#pragma once

#include <memory>
#include <vector>

#include "Diagrams/Model/IModelIterator.h"
#include "Diagrams/Model/TAbstractPackage.h"
#include "Diagrams/Model/TEntityClass.h"

class TClassifier;
class TDataType;
class TERTable;
class TInterface;
class TUnitDependency;

// A package of tables: the diagram window puts every table of its schema into one.
class TUnitPackage : public TAbstractPackage
{
  public:
    explicit TUnitPackage(TModelEntity* owner);
    ~TUnitPackage() override;
    AnsiString ClassName() const override { return "TUnitPackage"; }
    TListenerInterface GetBeforeListener() const override;
    TListenerInterface GetAfterListener() const override;

    // The table of exactly that name (letter case counts), made when there is none yet.
    TERTable* AddClass(const AnsiString& name);
    TInterface* AddInterface(const AnsiString& name);
    TDataType* AddDatatype(const AnsiString& name);
    // Frees a table of this unit; no other table of the model keeps referring to it.
    void RemoveClass(TERTable* table);

    IModelIteratorRef GetClassifiers() const;
    IModelIteratorRef GetUnitDependencies() const;
    const std::vector<std::unique_ptr<TClassifier>>& Classifiers() const { return classifiers_; }
    TClassifier* FindClassifier(const AnsiString& name, bool raiseIfMissing = false,
                                TEntityClass entityClass = nullptr,
                                bool caseSensitive = false) const;
    TUnitDependency* AddUnitDependency(TUnitPackage* target, TVisibility kind);

  private:
    TClassifier* FindOwnClassifier(const AnsiString& name, TEntityClass entityClass,
                                   bool caseSensitive) const;
    void ForgetEverywhere(TERTable* table);

    std::vector<std::unique_ptr<TClassifier>> classifiers_;
    std::vector<std::unique_ptr<TUnitDependency>> unitDependencies_;
};
