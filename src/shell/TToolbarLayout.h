#pragma once

#include <QStringList>

#include "core/AnsiString.h"

class QAction;
class QToolBar;

// Which buttons a toolbar shows, in which order, how they show their text and at which font
// size, kept under a key of the settings + "\" + the bar's name: "Options" ("Show Captions",
// "Font Size", "Visible") and "Buttons" ("Button00", "Button01", ...: a caption, or
// "Separator"). The font size is one choice for every bar bound here, as is whether the bars'
// buttons show tooltips ("ShowTooltips" under the key itself).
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
    // The value under the key that keeps whether the bars show tooltips.
    static constexpr const char* TooltipsValue = "ShowTooltips";

    // Binds the bar to the key: its settings lie under key + "\" + its name. The first binding
    // remembers the buttons the bar shows as the ones it can show.
    static void Bind(QToolBar* bar, const AnsiString& key);
    // Binds the bar, then applies what is stored for it; a bar with nothing stored is stored as
    // designed, with the text-label mode given. A stored caption that names no button (one kept
    // by an older version) is skipped.
    static void TBXInitializeToolbar(QToolBar* bar, const AnsiString& key, int mode);
    // Applies the stored options and buttons; mode comes in as the default text-label mode and
    // returns the mode in force.
    static void TBXRestoreToolbarButtons(QToolBar* bar, int& mode);
    // Stores the bar's options and shown buttons.
    static void TBXSaveToolbarButtons(QToolBar* bar, int mode);
    // Shows the buttons with these captions in this order, in the mode, at the font size in
    // force; every other bound bar takes that font size too.
    static void TBXUpdateToolbarDisplay(QToolBar* bar, const QStringList& captions, int mode);
    // The position of the button with the caption among those the bar can show; -1 for none.
    static int TBXFindToolbarButton(QToolBar* bar, const QString& caption);

    // The font size of every bar, Small until one is read or chosen.
    static int FontSizeID();
    static void SetFontSizeID(int size);
    // Stores the font size in force as every bound bar's "Font Size".
    static void SaveFontSize();
    static bool TooltipsShown();
    static void SetTooltipsShown(bool shown);

    // Every button the bar can show, shown or not.
    static QList<QAction*> Buttons(QToolBar* bar);
    static QStringList ShownCaptions(QToolBar* bar);
    static int ModeOf(QToolBar* bar);
    // The bar's own settings section: its key + "\" + its name.
    static AnsiString Section(QToolBar* bar);
};
