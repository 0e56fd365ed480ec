#include "shell/TRecentConnections.h"

#include <QPainter>
#include <QPixmap>

#include "core/TLogin.h"
#include "core/T_dlgGlobals.h"

namespace
{
constexpr int VariantOffset = 7;

bool ThroughOdbcOrBde(const TLogin& login)
{
    const ConnectionType type = ConnectionTypeFromName(login.ConnType);
    return type == ctype::ODBC || type == ctype::BDE;
}

// The picture file of a server type; Informix and the generic kind share the plain one.
QString ServerPicture(ServerType server)
{
    static const char* const names[] = {"database",   "database", "oracle", "mssql",    "mysql",
                                        "postgresql", "db2",      "sybase", "firebird", "database"};
    const char* name = server < std::size(names) ? names[server] : "database";
    return QString(":/icons/servers/%1.svg").arg(name);
}

// The server's picture with the data-source badge in its lower right quarter.
QIcon DataSourceVariant(ServerType server)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, QIcon(ServerPicture(server)).pixmap(16, 16));
    painter.drawPixmap(8, 8, QIcon(":/icons/servers/odbc.svg").pixmap(8, 8));
    painter.end();
    return QIcon(picture);
}
} // namespace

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

int TRecentConnections::EntryImage(const TLogin& login)
{
    int image = int(login.DbType) - 1;
    if (ThroughOdbcOrBde(login) && image > 0)
        image += VariantOffset;
    return image;
}

QIcon TRecentConnections::DBImage(int index)
{
    if (index < 0 || index >= DBImageCount)
        return {};
    // The resources live in the core library; this makes sure they are registered.
    T_dlgGlobals::Instance();
    if (index <= VariantOffset)
        return QIcon(ServerPicture(ServerType(index + 1)));
    return DataSourceVariant(ServerType(index - VariantOffset + 1));
}
