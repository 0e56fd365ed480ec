#pragma once

#include <memory>

#include "core/client/TClientConnection.h"
#include "core/client/TClientKind.h"

// The connection component: what the connect routine makes and sets up for one connect
// attempt, and what the backends, queries and stored procedures are bound to. It lives
// until exit (the application owns every one made), opened and closed as the program asks.
class TCustomConnection
{
  public:
    // A component whose driver is made from the kind and parameters when it first opens.
    TCustomConnection(TClientKind kind, TConnectParams params);
    // A component over a driver made elsewhere (the scripted stand-in of the tests).
    explicit TCustomConnection(std::unique_ptr<TClientConnection> client);

    // The name the component is registered under ("DB" + a new GUID for most types).
    AnsiString DatabaseName;

    void Open();
    void Close();
    bool Connected() const;

    // Takes over the live session of a component connected to the same place, leaving that
    // one closed: everything bound to this component then works on the fresh session.
    void AdoptSession(TCustomConnection& fresh);

    // The driver; statements on it open a closed component again first.
    TClientConnection& Client();

  private:
    TClientKind kind_ = TClientKind::ODBC;
    TConnectParams params_;
    std::unique_ptr<TClientConnection> client_;
};
