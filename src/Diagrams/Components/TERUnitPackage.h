#pragma once

#include "Diagrams/Components/TERBox.h"

class TUnitPackage;

// The box of a unit package: its name, 185 x 45; a double click opens the package.
class TERUnitPackage : public TERBox
{
  public:
    TERUnitPackage(TUnitPackage* package, TBoxResources* frame, TVisibility minimum);

    void RefreshEntities() override;
    QMenu* PopupMenu() const override;
    void DblClick() override;

    TUnitPackage* const Package;
};
