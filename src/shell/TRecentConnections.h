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
    // The login's picture (the data module's image of it; empty when it has none).
    static QIcon EntryIcon(const TLogin& login);
};
