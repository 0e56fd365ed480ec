/*
 * Maps each client kind to its driver class and hands it the connect parameters; the driver comes
 * back unconnected. A value outside the four enumerators falls past the switch and raises
 * EDatabaseError.
 */
#include "core/client/TClientFactory.h"

#include "core/EDatabaseError.h"
#include "core/client/TFbConnection.h"
#include "core/client/TMyConnection.h"
#include "core/client/TOdbcConnection.h"
#include "core/client/TPgConnection.h"

std::unique_ptr<TClientConnection> CreateClientConnection(TClientKind kind, TConnectParams params)
{
    switch (kind) {
    case TClientKind::MySQL:
        return std::make_unique<TMyConnection>(std::move(params));
    case TClientKind::PostgreSQL:
        return std::make_unique<TPgConnection>(std::move(params));
    case TClientKind::Firebird:
        return std::make_unique<TFbConnection>(std::move(params));
    case TClientKind::ODBC:
        return std::make_unique<TOdbcConnection>(std::move(params));
    }
    throw EDatabaseError("No client library is available for this kind of connection");
}
