#pragma once

#include <QIcon>

#include "core/AnsiString.h"

struct TLogin;

// How the recent-connections box shows a saved login.
class TRecentConnections
{
  public:
    // "user@service" and the kind of server the login reached last ("scott@orcl (Oracle)"),
    // so that logins of one user and host on two kinds of server read apart; one trailing
    // blank through ODBC, two through the BDE, so the texts of one user and service saved for
    // several connection types stay apart even before the login has connected.
    // caption is the login's "user@service" as the lists show it (with the port where it tells
    // two logins apart); the login's own caption when empty.
    static AnsiString EntryText(const TLogin& login, const AnsiString& caption = {});
    // The login's picture (the data module's image of it; empty when it has none).
    static QIcon EntryIcon(const TLogin& login);
};
