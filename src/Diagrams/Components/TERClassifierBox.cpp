/*
 * Rebuilds a table or interface box from its entity: first the title, then the columns that pass
 * the filter, then a size of at least 212 x 41.
 */
#include "Diagrams/Components/TERClassifierBox.h"

#include "Diagrams/Components/TBoxResources.h"
#include "Diagrams/Components/TERColumn.h"
#include "Diagrams/Components/TERSeparator.h"
#include "Diagrams/Model/TClassifier.h"
#include "Diagrams/Model/TTableColumn.h"

TERClassifierBox::TERClassifierBox(TClassifier* entity, TBoxResources* frame, TVisibility minimum)
    : TERBox(entity, frame, minimum), classifier_(entity)
{
}

QMenu* TERClassifierBox::PopupMenu() const
{
    return Frame() ? Frame()->ClassInterfacePopupMenu() : nullptr;
}

void TERClassifierBox::RefreshEntities()
{
    // The box is hidden while its labels are rebuilt, and it is shown again only if it was visible
    // before.
    const bool wasVisible = Visible();
    SetVisible(false);
    ClearLabels();
    AddTitle();
    std::vector<TTableColumn*> shown;
    // keyNone shows every column; any other minimum keeps the columns whose visibility is at least
    // that kind.
    for (const auto& feature : classifier_->Features()) {
        auto* column = dynamic_cast<TTableColumn*>(feature.get());
        if (column &&
            (MinVisibility() == TVisibility::keyNone || column->Visibility() >= MinVisibility()))
            shown.push_back(column);
    }
    if (!shown.empty())
        AddLabel(std::make_unique<TERSeparator>());
    for (TTableColumn* column : shown)
        AddLabel(std::make_unique<TERColumn>(column));
    // For example, a widest label of 250 and summed heights of 30 give a box of 250 x 41.
    Resize(std::max(MinWidth, WidestLabel()), std::max(MinHeight, LabelHeights()));
    SetVisible(wasVisible);
}
