/*
 * Table box: it registers with the table, builds its labels at once, and puts the table's name at
 * the top.
 */
#include "Diagrams/Components/TERClass.h"

#include "Diagrams/Components/TERClassifierName.h"
#include "Diagrams/Model/TERTable.h"

TERClass::TERClass(TERTable* table, TBoxResources* frame, TVisibility minimum)
    : TERClassifierBox(table, frame, minimum)
{
    table->AddListener(this);
    RefreshEntities();
}

TERClass::~TERClass()
{
    // Undoes the registration made in the constructor.
    Entity()->RemoveListener(this);
}

void TERClass::AddTitle()
{
    AddLabel(std::make_unique<TERClassName>(Classifier()));
}
