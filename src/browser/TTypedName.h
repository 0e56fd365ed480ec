#pragma once

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"

class ISQL;

// A name the user typed into a dialog, written into a statement for its server: a plain word
// goes in as typed, for the server to fold as it folds every bare name; text between identifier
// quotes names exactly what is between them; anything else (a blank, a quote) names exactly
// the text, quoted once for the server.
class TTypedName
{
  public:
    static AnsiString InStatement(ISQL& sql, ServerType server, const AnsiString& typed);
    // The name of a new object as its CREATE statement writes it: in the browsed schema.
    static AnsiString NewObject(ISQL& sql, ServerType server, const AnsiString& typed);
    // The name the server stores for the typed one.
    static AnsiString Stored(ServerType server, const AnsiString& typed);
};
