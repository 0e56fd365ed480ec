#include "core/client/TClientFactory.h"

#include "core/EDatabaseError.h"

std::unique_ptr<TClientConnection> CreateClientConnection(TClientKind kind, TConnectParams params)
{
    switch (kind) {
    case TClientKind::PostgreSQL:
    case TClientKind::MySQL:
    case TClientKind::Firebird:
    case TClientKind::ODBC:
        break;
    }
    throw EDatabaseError("No client library is available for this kind of connection");
}
