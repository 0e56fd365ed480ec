/*
 * Accepts only tables whose direct ancestor is the given table; other entities and indirect
 * descendants are rejected.
 */
#include "Diagrams/Model/TClassDescendantFilter.h"

#include "Diagrams/Model/TERTable.h"

bool TClassDescendantFilter::Accept(TModelEntity* entity) const
{
    const auto* table = dynamic_cast<const TERTable*>(entity);
    return table && table->Ancestor() == ancestor_;
}
