#pragma once

#include <functional>

#include <QString>
#include <QUrl>

// The program's help page beside the executable ("help/index.html"), opened in the desktop's
// browser through the program's URL opener: the main window installs its own, tests one that
// records the address; without one the desktop's handler (QDesktopServices::openUrl) opens it.
class THelpPage
{
  public:
    using Opener = std::function<bool(const QUrl&)>;

    static constexpr const char* File = "help/index.html";
    // The part of the page on the SQL editor's keys, which the editors' Ctrl+F1 opens.
    static constexpr const char* EditorKeys = "editor-keys";

    // The page's address in the program folder, at the part named anchor (none: its top).
    static QUrl Address(const QString& anchor = {});
    // Opens the page at anchor; a page missing from the program folder, or a browser that
    // cannot be started, is told in the error box.
    static void Open(const QString& anchor = {});
    // Installs the opener and returns the one it replaces; an empty one restores the desktop's.
    static Opener SetOpener(Opener opener);
};
