/*
 * Declares the base of tables, interfaces and data types, which owns its features. Adding and
 * listing columns are protected, so each subclass decides whether to offer them.
 */
#pragma once

#include <memory>
#include <vector>

#include "Diagrams/Model/IModelIterator.h"
#include "Diagrams/Model/TFeature.h"

class TTableColumn;

// A thing of a unit package that holds features: tables, interfaces, data types.
class TClassifier : public TModelEntity
{
  public:
    explicit TClassifier(TModelEntity* owner);
    ~TClassifier() override;
    AnsiString ClassName() const override { return "TClassifier"; }

    IModelIteratorRef GetFeatures() const;
    // Read access to the owning list; callers get raw pointers through it but never take
    // ownership.
    const std::vector<std::unique_ptr<TFeature>>& Features() const { return features_; }

  protected:
    TTableColumn* AddColumn(const AnsiString& name);
    IModelIteratorRef GetColumns() const;

  private:
    // Destroying the classifier frees every feature in this list.
    std::vector<std::unique_ptr<TFeature>> features_;
};
