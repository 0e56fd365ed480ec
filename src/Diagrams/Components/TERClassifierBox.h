#pragma once

#include "Diagrams/Components/TERBox.h"

class TClassifier;

// A box of a table or an interface: its title, then, when any column is shown, a separator
// and one line per column of at least the minimum key kind; at least 212 x 41.
class TERClassifierBox : public TERBox
{
  public:
    static constexpr int MinWidth = 212;
    static constexpr int MinHeight = 41;

    TERClassifierBox(TClassifier* entity, TBoxResources* frame, TVisibility minimum);

    void RefreshEntities() override;
    // A column was added to the entity.
    void AddChild(TModelEntity* sender, TModelEntity* newChild) override { RefreshEntities(); }
    QMenu* PopupMenu() const override;

  protected:
    virtual void AddTitle() = 0;
    TClassifier* Classifier() const { return classifier_; }

  private:
    TClassifier* classifier_;
};
