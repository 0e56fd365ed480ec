#pragma once

#include "Diagrams/Model/TIteratorFilter.h"

class TInterface;

// Keeps the tables whose references hold one interface.
class TInterfaceImplementsFilter : public TIteratorFilter
{
  public:
    explicit TInterfaceImplementsFilter(TInterface* implemented) : implemented_(implemented) {}
    bool Accept(TModelEntity* entity) const override;

  private:
    TInterface* implemented_;
};
