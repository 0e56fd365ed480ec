#pragma once

#include "Diagrams/Components/TVisibilityLabel.h"

class TTableColumn;

// A column of a table box: its type as the caption (green for character data), its name in
// the name cell, italic when abstract.
class TERColumn : public TVisibilityLabel, public IAfterOperationListener
{
  public:
    explicit TERColumn(TTableColumn* column);
    ~TERColumn() override;

    void EntityChange(TModelEntity* sender) override;

  private:
    TTableColumn* column_;
};
