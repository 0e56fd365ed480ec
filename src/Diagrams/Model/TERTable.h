#pragma once

#include <vector>

#include "Diagrams/Model/TClassifier.h"

// A table of the diagram. It follows its ancestor as a listener, so that its own listeners
// hear of a change of the ancestor.
class TERTable : public TClassifier, public IBeforeClassListener
{
  public:
    explicit TERTable(TModelEntity* owner);
    ~TERTable() override;
    AnsiString ClassName() const override { return "TERTable"; }
    TListenerInterface GetBeforeListener() const override;
    TListenerInterface GetAfterListener() const override;

    using TClassifier::AddColumn;
    using TClassifier::GetColumns;

    TERTable* Ancestor() const { return ancestor_; }
    const std::vector<TERTable*>& RefersTo() const { return refersTo_; }

    // One entry per foreign-key column that names the table, so the same table may repeat.
    void AddRefersTo(TERTable* table);
    // Takes every entry of the table off RefersTo, and the table off Ancestor, as when it
    // leaves the model.
    void ForgetTable(TERTable* table);
    void SetAncestor(TERTable* ancestor);
    IModelIteratorRef GetImplements() const;
    IModelIteratorRef GetDescendants();
    TTableColumn* FindColumn(const TTableColumn* pattern) const;

    void Change(TModelEntity* sender) override {}
    void AddChild(TModelEntity* sender, TModelEntity* newChild) override {}
    void Remove(TModelEntity* sender) override;
    void EntityChange(TModelEntity* sender) override;

  private:
    TERTable* ancestor_ = nullptr;
    std::vector<TERTable*> refersTo_;
};
