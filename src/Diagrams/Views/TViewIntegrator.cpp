/*
 * Keeps the process-wide list of live views and the one current entity that they all share. Each
 * view adds itself on construction and removes itself on destruction.
 */
#include "Diagrams/Views/TViewIntegrator.h"

#include <algorithm>

namespace
{
std::vector<TViewIntegrator*>& Views()
{
    static std::vector<TViewIntegrator*> views;
    return views;
}

TModelEntity*& Current()
{
    static TModelEntity* current = nullptr;
    return current;
}
} // namespace

TViewIntegrator::TViewIntegrator(TObjectModel* model, QWidget* parent)
    : TTwowayIntegrator(model), Parent(parent)
{
    Views().push_back(this);
}

TViewIntegrator::~TViewIntegrator()
{
    std::erase(Views(), this);
}

TModelEntity* TViewIntegrator::GetCurrentEntity()
{
    return Current();
}

void TViewIntegrator::SetCurrentEntity(TModelEntity* entity)
{
    if (entity == Current())
        return;
    Current() = entity;
    // The list is copied so that a view which adds or removes views while handling the change
    // cannot disturb the loop. Current is set first, so each view sees the new entity.
    const std::vector<TViewIntegrator*> views = Views();
    for (TViewIntegrator* view : views)
        view->CurrentEntityChanged();
}

const std::vector<TViewIntegrator*>& TViewIntegrator::LiveViews()
{
    return Views();
}
