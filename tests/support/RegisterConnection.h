#pragma once

#include <memory>

#include "core/access/Attributes.h"
#include "core/access/TCustomConnection.h"

// Makes a connection component the manager keeps until exit, opens it and adds it as the
// current connection, as the connect step does; gives the component (its entry is the
// manager's current one).
TCustomConnection* RegisterConnection(TClientKind kind, const TConnectParams& params,
                                      const Attributes& attributes);
// The same over a driver made by the test (scripted or stub).
TCustomConnection* RegisterConnection(std::unique_ptr<TClientConnection> driver,
                                      const Attributes& attributes);
