#pragma once

class QAbstractItemView;

// Every second row of a grid in a colour of its own: the theme's, unless the user chose one
// ("GridZebraColor" in "Environment\Preferences"; its default stands for the theme's colour,
// which a light theme draws near it and a dark theme dark enough for its light text).
class TZebraRows
{
  public:
    static constexpr int DefaultColor = 0xF0F0F0;

    // Colours the view's rows as the settings say; called again after the settings change.
    static void Apply(QAbstractItemView* view);
};
