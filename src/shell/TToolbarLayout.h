#pragma once

#include <QStringList>

#include "core/AnsiString.h"

class QAction;
class QToolBar;

// Which buttons a toolbar shows, in which order, and how they show their text, kept under
// "Environment\Toolbars\" + the bar's name: "Options" ("Show Captions", "Visible") and
// "Buttons" ("Button00", "Button01", ...: a caption, or "Separator").
class TToolbarLayout
{
  public:
    static constexpr const char* Separator = "Separator";
    // Text-label modes.
    enum Mode { TextUnderImages = 0, TextBesideImages = 1, NoText = 2 };

    // Remembers the bar's designed buttons (what can be shown), then applies what is stored;
    // a bar with nothing stored is stored as it is. A stored caption that names no button
    // (one kept by an older version) is skipped.
    static void Initialize(QToolBar* bar);
    // Shows the buttons with these captions in this order, and the mode.
    static void Show(QToolBar* bar, const QStringList& captions, int mode);
    static void Save(QToolBar* bar);

    // Every button the bar can show, shown or not.
    static QList<QAction*> Buttons(QToolBar* bar);
    static QStringList ShownCaptions(QToolBar* bar);
    static int ModeOf(QToolBar* bar);
    static AnsiString Section(QToolBar* bar);
};
