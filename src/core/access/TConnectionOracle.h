#pragma once

#include "core/access/TComponentConnection.h"

// An Oracle connection (through Oracle's ODBC driver). Versions come from the server's
// version text, asked anew on every call.
class TConnectionOracle : public TComponentConnection
{
  public:
    using TComponentConnection::TComponentConnection;
    int GetMajorVersion() override;
    int GetMinorVersion() override;
};
