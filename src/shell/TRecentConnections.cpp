#include "shell/TRecentConnections.h"

#include "core/settings/TLogin.h"
#include "core/ui/TDM.h"

AnsiString TRecentConnections::EntryText(const TLogin& login)
{
    switch (ConnectionTypeFromName(login.ConnType)) {
    case ctype::ODBC:
        return login.Caption() + " ";
    case ctype::BDE:
        return login.Caption() + "  ";
    default:
        return login.Caption();
    }
}

QIcon TRecentConnections::EntryIcon(const TLogin& login)
{
    const QList<QIcon>& images = TDM::Instance().DBImageList;
    const int image = TDM::DBImageIndex(login);
    return image >= 0 && image < images.size() ? images[image] : QIcon();
}
