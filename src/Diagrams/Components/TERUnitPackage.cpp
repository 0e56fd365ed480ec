/*
 * Package box: one name label and a fixed height of 45, with menu and double-click handling passed
 * to the frame.
 */
#include "Diagrams/Components/TERUnitPackage.h"

#include "Diagrams/Components/TBoxResources.h"
#include "Diagrams/Components/TERUnitPackageName.h"

TERUnitPackage::TERUnitPackage(TUnitPackage* package, TBoxResources* frame, TVisibility minimum)
    : TERBox(package, frame, minimum), Package(package)
{
    RefreshEntities();
}

void TERUnitPackage::RefreshEntities()
{
    ClearLabels();
    AddLabel(std::make_unique<TERUnitPackageName>(Package, false));
    // The width stays whatever the bounds already have; only the height is set.
    Resize(Bounds().width(), 45);
}

QMenu* TERUnitPackage::PopupMenu() const
{
    return Frame() ? Frame()->PackagePopupMenu() : nullptr;
}

void TERUnitPackage::DblClick()
{
    if (Frame())
        Frame()->PackageChange();
}
