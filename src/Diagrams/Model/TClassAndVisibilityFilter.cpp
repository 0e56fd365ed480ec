/*
 * Accepts an entity when its class test passes and its key kind reaches the minimum; keyForeign
 * passes a keyPrimary minimum.
 */
#include "Diagrams/Model/TClassAndVisibilityFilter.h"

#include "Diagrams/Model/TModelEntity.h"

bool TClassAndVisibilityFilter::Accept(TModelEntity* entity) const
{
    return class_(entity) && entity->Visibility() >= minimum_;
}
