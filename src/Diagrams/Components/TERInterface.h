#pragma once

#include "Diagrams/Components/TERClassifierBox.h"

// The box of an interface, or of a table of another package that a shown table refers to:
// "<<interface>>" above the name.
class TERInterface : public TERClassifierBox, public IAfterInterfaceListener
{
  public:
    TERInterface(TClassifier* entity, TBoxResources* frame, TVisibility minimum);
    ~TERInterface() override;

  protected:
    void AddTitle() override;
};
