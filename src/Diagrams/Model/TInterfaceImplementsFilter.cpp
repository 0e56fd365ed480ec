/*
 * Accepts a table when its reference list holds one interface, and rejects any entity that is not
 * a table.
 */
#include "Diagrams/Model/TInterfaceImplementsFilter.h"

#include <algorithm>

#include "Diagrams/Model/TERTable.h"
#include "Diagrams/Model/TInterface.h"

bool TInterfaceImplementsFilter::Accept(TModelEntity* entity) const
{
    const auto* table = dynamic_cast<const TERTable*>(entity);
    if (!table)
        return false;
    const auto& refersTo = table->RefersTo();
    return std::any_of(refersTo.begin(), refersTo.end(), [this](TERTable* referred) {
        // Both pointers are cast to TModelEntity* so the two unrelated pointer types can be
        // compared.
        return static_cast<TModelEntity*>(referred) == static_cast<TModelEntity*>(implemented_);
    });
}
