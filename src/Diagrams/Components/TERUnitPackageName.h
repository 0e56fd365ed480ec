#pragma once

#include "Diagrams/Components/TERCustomLabel.h"
#include "Diagrams/Model/TUnitPackage.h"

// The name of a unit package: bold and centred in a package box, or, as the title line of a
// package diagram (diagramTitle), three blanks and the name in a 12-point serif font.
class TERUnitPackageName : public TERCustomLabel, public IAfterUnitPackageListener
{
  public:
    TERUnitPackageName(TUnitPackage* package, bool diagramTitle)
        : TERCustomLabel(package), package_(package), diagramTitle_(diagramTitle)
    {
        QFont font = Font();
        if (diagramTitle_) {
            font.setFamily("Times New Roman");
            font.setPointSize(12);
        } else {
            SetAlignment(TAlignment::Centre);
        }
        font.setBold(true);
        SetFont(font);
        package_->AddListener(this);
        EntityChange(nullptr);
    }
    ~TERUnitPackageName() override { package_->RemoveListener(this); }

    void EntityChange(TModelEntity*) override
    {
        SetCaption(diagramTitle_ ? "   " + package_->GetFullName() : package_->Name());
    }

  private:
    TUnitPackage* package_;
    bool diagramTitle_;
};
