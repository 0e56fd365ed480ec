#pragma once

#include "Diagrams/Components/TERCustomLabel.h"

// A centred "<<kind>>" line above an interface's name.
class TERStereotype : public TERCustomLabel
{
  public:
    TERStereotype(TModelEntity* entity, const AnsiString& text) : TERCustomLabel(entity)
    {
        SetAlignment(TAlignment::Centre);
        SetCaption("<<" + text + ">>");
    }
};
