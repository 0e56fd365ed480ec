#pragma once

#include "core/access/TQueryBackend.h"

// Queries of Oracle connections: one final ";" is cut from the text (an anonymous block
// keeps it, and a program unit's source keeps it on execute), a new result drops the local sort
// order, a running statement can be stopped, and errors tell where they lie.
class TQueryOracle final : public TQueryBackend
{
  public:
    TQueryOracle(TCustomConnection* connection, bool editable,
                 TSQLSyntax syntax = TSQLSyntax::Generic)
        : TQueryBackend(connection, editable, syntax,
                        {.CutFinalSemicolon = true,
                         .ClearIndexFieldNames = true,
                         .Control = {.TellsErrorPosition = true}})
    {
    }
};
