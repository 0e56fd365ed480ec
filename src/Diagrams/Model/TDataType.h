#pragma once

#include "Diagrams/Model/TClassifier.h"

// A data type of a unit package; no part of the diagram window creates one.
class TDataType : public TClassifier
{
  public:
    using TClassifier::TClassifier;
    AnsiString ClassName() const override { return "TDataType"; }
    TListenerInterface GetBeforeListener() const override
    {
        return ListenerInterfaceOf<IBeforeDatatypeListener>;
    }
    TListenerInterface GetAfterListener() const override
    {
        return ListenerInterfaceOf<IAfterDatatypeListener>;
    }
};
