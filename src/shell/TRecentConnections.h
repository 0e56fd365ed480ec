#pragma once

#include <QIcon>

#include "core/AnsiString.h"

struct TLogin;

// How the recent-connections box shows a saved login.
class TRecentConnections
{
  public:
    // "user@service"; one trailing blank through ODBC, two through the BDE, so the texts of
    // one user and service saved for several connection types stay apart.
    static AnsiString EntryText(const TLogin& login);
    // The position in DBImageList: the server type less one; the ODBC and BDE variants sit
    // seven places after the native ones. -1 for no picture.
    static int EntryImage(const TLogin& login);
    // A picture per server type: 0 other, 1 Oracle, 2 SQL Server, 3 MySQL, 4 PostgreSQL,
    // 5 DB2, 6 Sybase, 7 Firebird; from 8 on the data-source variants of Oracle to
    // Informix. An empty icon outside the list.
    static QIcon DBImage(int index);
    static constexpr int DBImageCount = 16;
};
