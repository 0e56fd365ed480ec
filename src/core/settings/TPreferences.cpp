/*
 * Holds the one process-wide preferences object and works out the two folders it starts from: the
 * executable's own folder and a per-user data folder.
 */
#include "core/settings/TPreferences.h"

#include <QStandardPaths>

TPreferences* TPreferences::Instance()
{
    static TPreferences preferences;
    return &preferences;
}

AnsiString TPreferences::FolderOf(const AnsiString& executablePath)
{
    // With no slash the path names a file in the current folder, so that folder is ".";
    // "/opt/q/app" gives "/opt/q/" and "/app" gives "/".
    const size_t slash = executablePath.rfind('/');
    AnsiString folder =
        slash == AnsiString::npos ? AnsiString(".") : executablePath.substr(0, slash);
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

AnsiString TPreferences::DefaultUserFolder()
{
    return (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quendralith/")
        .toStdString();
}
