#pragma once

#include <QStringList>

#include "core/AnsiString.h"

class QAction;
class QToolBar;

// Which buttons a toolbar shows, in which order, how they show their text and at which font
// size, kept under "Environment\Toolbars\" + the bar's name: "Options" ("Show Captions",
// "Font Size", "Visible") and "Buttons" ("Button00", "Button01", ...: a caption, or
// "Separator"). Whether the bars' buttons show tooltips is one choice for all bars,
// "Environment\Toolbars" "ShowTooltips".
class TToolbarLayout
{
  public:
    static constexpr const char* Separator = "Separator";
    // Text-label modes.
    enum Mode { TextUnderImages = 0, TextBesideImages = 1, NoText = 2 };
    // Font sizes: 82, 100 and 118 percent of the desktop's font.
    enum FontSize { Small = 0, Normal = 1, Large = 2 };
    // The property of an action whose value above 0 marks a button that shows its text beside
    // its picture in the mode TextBesideImages ("Selective text on right").
    static constexpr const char* TagProperty = "tag";

    // Remembers the bar's designed buttons (what can be shown), then applies what is stored;
    // a bar with nothing stored is stored as it is. A stored caption that names no button
    // (one kept by an older version) is skipped.
    static void Initialize(QToolBar* bar);
    // Shows the buttons with these captions in this order, in the mode, at the font size in
    // force.
    static void Show(QToolBar* bar, const QStringList& captions, int mode);
    static void Save(QToolBar* bar);

    // The font size of every bar, Small until one is read or chosen.
    static int FontSizeID();
    static void SetFontSizeID(int size);
    static bool TooltipsShown();
    static void SetTooltipsShown(bool shown);
    // The value under "Environment\Toolbars" that keeps whether the bars show tooltips.
    static constexpr const char* TooltipsValue = "ShowTooltips";

    // Every button the bar can show, shown or not.
    static QList<QAction*> Buttons(QToolBar* bar);
    static QStringList ShownCaptions(QToolBar* bar);
    static int ModeOf(QToolBar* bar);
    static AnsiString Section(QToolBar* bar);
};
