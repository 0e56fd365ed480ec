#pragma once

#include <QStringList>

#include "core/AnsiString.h"

// The visual themes by the names the settings keep. "Default" is the desktop's own style and
// palette; the others are the Fusion style with a palette of ours: "OfficeXP" Fusion's own
// light palette, "Roma" warm light, "Aluminum" cool grey, "Whidbey" light blue, "Xito" dark.
class TThemes
{
  public:
    static const QStringList& Names();
    // Switches the whole application; an unknown name gives "Default".
    static void Apply(const AnsiString& name);
    // The theme in force.
    static AnsiString Current();
    // The theme the settings keep under the section ("Theme"), the one a start shows.
    static AnsiString Stored(const AnsiString& section);
};
