/*
 * Builds the recent-connections box's text and icon for a saved login from its connection type,
 * server kind and the data module's image list.
 */
#include "shell/TRecentConnections.h"

#include "core/settings/TLogin.h"
#include "core/ui/TDM.h"

AnsiString TRecentConnections::EntryText(const TLogin& login, const AnsiString& caption)
{
    const ConnectionType type = ConnectionTypeFromName(login.ConnType);
    const AnsiString text =
        (caption.empty() ? login.Caption() : caption) + ServerKindText(login.DbType, type);
    switch (type) {
    case ctype::ODBC:
        return text + " ";
    case ctype::BDE:
        return text + "  ";
    default:
        return text;
    }
}

QIcon TRecentConnections::EntryIcon(const TLogin& login)
{
    const QList<QIcon>& images = TDM::Instance().DBImageList;
    const int image = TDM::DBImageIndex(login);
    // An index outside the list, negative included, gives an empty icon.
    return image >= 0 && image < images.size() ? images[image] : QIcon();
}
