#include "core/ui/TDM.h"

#include <memory>

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>

#include "core/access/Connect.h"
#include "core/grid/TIconOnFirstUse.h"
#include "core/settings/TLogin.h"

// Outside any namespace, as Qt requires: the pictures are linked in with this library.
static void InitDatabaseIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace
{
std::unique_ptr<TDM> TheDataModule;

constexpr int ServerImages = 7;
constexpr int CylinderSize = 9;

// Picture files by image position 1 to 7.
const char* const ServerPictures[ServerImages] = {"oracle", "mssql",  "mysql",   "postgresql",
                                                  "db2",    "sybase", "firebird"};

QIcon Picture(const QString& name)
{
    return QIcon(":/icons/servers/" + name + ".svg");
}

// One cylinder on the left; a login through a data source shows the ODBC cylinder behind it.
QPixmap DatabaseImage(const QIcon& server, bool throughDataSource, qreal scale)
{
    const QSize cylinder(CylinderSize, CylinderSize);
    QPixmap pixmap(TDM::DBImageSize * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (throughDataSource) {
        const int behind = TDM::DBImageSize.width() - CylinderSize;
        painter.drawPixmap(QRect(QPoint(behind, 0), cylinder),
                           Picture("odbc").pixmap(cylinder * scale));
    }
    painter.drawPixmap(QRect(QPoint(0, 0), cylinder), server.pixmap(cylinder * scale));
    return pixmap;
}

QIcon DatabaseIcon(const QIcon& server, bool throughDataSource)
{
    QIcon icon;
    for (qreal scale : {1.0, 2.0})
        icon.addPixmap(DatabaseImage(server, throughDataSource, scale));
    return icon;
}

// Each drawn when first shown: a start draws only the logins' pictures the connect dialog shows.
QIcon DatabaseIconOnFirstUse(const QString& server, bool throughDataSource)
{
    return QIcon(new TIconOnFirstUse(
        [server, throughDataSource] { return DatabaseIcon(Picture(server), throughDataSource); }));
}

QList<QIcon> DatabaseIcons()
{
    InitDatabaseIconResources();
    QList<QIcon> icons{DatabaseIconOnFirstUse("database", false)};
    for (bool throughDataSource : {false, true})
        for (const char* server : ServerPictures)
            icons.append(DatabaseIconOnFirstUse(server, throughDataSource));
    return icons;
}
} // namespace

TDM::TDM() : DBImageList(DatabaseIcons()) {}

TDM& TDM::Instance()
{
    if (!TheDataModule) {
        TheDataModule.reset(new TDM);
        // Pictures must go before the application object that made them.
        qAddPostRoutine([] { TheDataModule.reset(); });
    }
    return *TheDataModule;
}

int TDM::DBImageIndex(const TLogin& login)
{
    const int image = login.DbType - 1;
    return login.ThroughDataSource() && image > 0 ? image + ServerImages : image;
}

void TDM::TServerList::GetServerList(TStrings* list) const
{
    TStrings dataSources;
    LoadDataSourceNames(&dataSources);
    list->Clear();
    for (const AnsiString& name : dataSources)
        if (ServerTypeFromDataSource(name) == kind_ && list->IndexOf(name) < 0)
            list->Add(name);
}
