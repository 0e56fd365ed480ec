#pragma once

#include "Diagrams/Views/TIntegrator.h"
#include "core/AnsiString.h"

// An integrator that can rebuild itself from the model (and, in principle, a model from a
// file).
class TTwowayIntegrator : public TIntegrator
{
  public:
    using TIntegrator::TIntegrator;

    virtual void InitFromModel() {}
    virtual void BuildModelFrom(const AnsiString& fileName) {}
};
