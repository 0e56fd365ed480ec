#pragma once

#include <memory>

#include "core/client/TClientConnection.h"
#include "core/client/TClientKind.h"

// Makes the driver of a client library, not yet connected.
std::unique_ptr<TClientConnection> CreateClientConnection(TClientKind kind, TConnectParams params);
