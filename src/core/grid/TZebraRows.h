#pragma once

class QAbstractItemView;

// Every second row of a grid in a colour of its own: "GridZebraColor" in
// "Environment\Preferences", whose default light grey a dark theme replaces by its own
// colour for every second row (a colour the user chose stays in every theme).
class TZebraRows
{
  public:
    static constexpr int DefaultColor = 0xF0F0F0;

    // Colours the view's rows as the settings and the theme say, and again at every change of
    // either.
    static void Apply(QAbstractItemView* view);
};
