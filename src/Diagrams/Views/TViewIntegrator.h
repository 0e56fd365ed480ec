#pragma once

#include <vector>

#include "Diagrams/Views/TTwowayIntegrator.h"

class QWidget;
class TModelEntity;

// A view drawn in a parent widget. Every live view is in one process-wide list and shares one
// current entity; a change of it is told to every view.
class TViewIntegrator : public TTwowayIntegrator
{
  public:
    TViewIntegrator(TObjectModel* model, QWidget* parent);
    ~TViewIntegrator() override;

    virtual void CurrentEntityChanged() {}

    static TModelEntity* GetCurrentEntity();
    static void SetCurrentEntity(TModelEntity* entity);
    static const std::vector<TViewIntegrator*>& LiveViews();

    QWidget* const Parent;
};
