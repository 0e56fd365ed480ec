/*
 * Declares the table box, which listens to its table as an after-class listener and supplies the
 * name title.
 */
#pragma once

#include "Diagrams/Components/TERClassifierBox.h"

class TERTable;

// The box of a table.
class TERClass : public TERClassifierBox, public IAfterClassListener
{
  public:
    TERClass(TERTable* table, TBoxResources* frame, TVisibility minimum);
    ~TERClass() override;

  protected:
    void AddTitle() override;
};
