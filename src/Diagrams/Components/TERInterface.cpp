/*
 * Interface box: it listens to its entity, builds its labels at once, and puts a centred
 * <<interface>> line above the name.
 */
#include "Diagrams/Components/TERInterface.h"

#include "Diagrams/Components/TERClassifierName.h"
#include "Diagrams/Components/TERStereotype.h"
#include "Diagrams/Model/TClassifier.h"

TERInterface::TERInterface(TClassifier* entity, TBoxResources* frame, TVisibility minimum)
    : TERClassifierBox(entity, frame, minimum)
{
    entity->AddListener(this);
    RefreshEntities();
}

TERInterface::~TERInterface()
{
    Entity()->RemoveListener(this);
}

void TERInterface::AddTitle()
{
    // The stereotype is added first because labels stack from the top.
    AddLabel(std::make_unique<TERStereotype>(Classifier(), "interface"));
    AddLabel(std::make_unique<TERInterfaceName>(Classifier()));
}
