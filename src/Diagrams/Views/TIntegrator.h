#pragma once

class TObjectModel;

// An object that holds a model and keeps something in step with it. The model is not owned.
class TIntegrator
{
  public:
    explicit TIntegrator(TObjectModel* model) : Model(model) {}
    virtual ~TIntegrator() = default;
    TIntegrator(const TIntegrator&) = delete;
    TIntegrator& operator=(const TIntegrator&) = delete;

    TObjectModel* const Model;
};
