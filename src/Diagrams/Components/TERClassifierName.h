#pragma once

#include "Diagrams/Components/TERCustomLabel.h"
#include "Diagrams/Model/TClassifier.h"
#include "Diagrams/Model/TTableColumn.h"

// The bold, centred title of a table or interface box, following its entity's name. Italic
// joins (and stays) once a column of the entity is abstract.
template <class Listener> class TERClassifierName : public TERCustomLabel, public Listener
{
  public:
    explicit TERClassifierName(TClassifier* entity) : TERCustomLabel(entity), classifier_(entity)
    {
        QFont bold = Font();
        bold.setBold(true);
        SetFont(bold);
        SetAlignment(TAlignment::Centre);
        classifier_->AddListener(this);
        EntityChange(nullptr);
    }
    ~TERClassifierName() override { classifier_->RemoveListener(this); }

    void EntityChange(TModelEntity*) override
    {
        if (AnyAbstract()) {
            QFont italic = Font();
            italic.setItalic(true);
            SetFont(italic);
        }
        // Names of this system carry no owner prefix, so the shown package needs no test.
        SetCaption(classifier_->Name());
    }

  private:
    bool AnyAbstract() const
    {
        for (const auto& feature : classifier_->Features())
            if (auto* column = dynamic_cast<TTableColumn*>(feature.get());
                column && column->IsAbstract())
                return true;
        return false;
    }

    TClassifier* classifier_;
};

using TERClassName = TERClassifierName<IAfterClassListener>;
using TERInterfaceName = TERClassifierName<IAfterInterfaceListener>;
