#pragma once

#include "Diagrams/Model/TClassifier.h"

// An interface of a unit package; no part of the diagram window creates one.
class TInterface : public TClassifier
{
  public:
    using TClassifier::TClassifier;
    AnsiString ClassName() const override { return "TInterface"; }
    TListenerInterface GetBeforeListener() const override;
    TListenerInterface GetAfterListener() const override;

    using TClassifier::AddColumn;
    using TClassifier::GetColumns;

    TInterface* Ancestor() const { return ancestor_; }
    void SetAncestor(TInterface* ancestor);
    IModelIteratorRef GetImplementingClasses();

  private:
    TInterface* ancestor_ = nullptr;
};
