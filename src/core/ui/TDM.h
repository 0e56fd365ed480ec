#pragma once

#include <QIcon>
#include <QList>
#include <QSize>

#include "core/settings/ConnectionKinds.h"
#include "core/text/TStrings.h"

struct TLogin;

// The data module: the database icons of the saved logins and the server lists offered for
// Oracle and SQL Server. One instance lives from its first use (made first at start-up) until
// the application object ends.
class TDM
{
  public:
    static TDM& Instance();

    // The servers of one kind that the connect dialog offers: the ODBC data sources whose
    // driver reaches that kind of server, since those servers are reached through ODBC here.
    class TServerList
    {
      public:
        explicit TServerList(ServerType kind) : kind_(kind) {}
        void GetServerList(TStrings* list) const;

      private:
        ServerType kind_;
    };

    static constexpr QSize DBImageSize{14, 9};
    // 0 the generic server; 1 to 7 Oracle, SQL Server, MySQL, PostgreSQL, DB2, Sybase and
    // Firebird reached natively; 8 to 14 the same seven reached through ODBC or the BDE.
    const QList<QIcon> DBImageList;
    const TServerList OraConnectDialog{stype::Oracle};
    const TServerList MSConnectDialog{stype::MSSQL};

    // The image of a saved login in DBImageList; outside 0 to 14 when it has none.
    static int DBImageIndex(const TLogin& login);

  private:
    TDM();
};
