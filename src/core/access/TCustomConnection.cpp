/*
 * Holds at most one driver, either made lazily from kind and parameters or handed in; every driver
 * it gets is watched, so changes in how the session reads text reach the windows.
 */
#include "core/access/TCustomConnection.h"

#include "core/access/TReadingChanges.h"
#include "core/client/TClientFactory.h"

TCustomConnection::TCustomConnection(TClientKind kind, TConnectParams params)
    : kind_(kind), params_(std::move(params))
{
}

TCustomConnection::TCustomConnection(std::unique_ptr<TClientConnection> client)
    : params_(client->Params()), client_(std::move(client))
{
    TReadingChanges::Watch(*client_);
}

TClientConnection& TCustomConnection::Client()
{
    if (!client_) {
        client_ = CreateClientConnection(kind_, params_);
        TReadingChanges::Watch(*client_);
    }
    return *client_;
}

void TCustomConnection::Open()
{
    Client().Connect();
}

void TCustomConnection::Close()
{
    // Without a driver there is nothing to close, and none is made just to close it.
    if (client_)
        client_->Disconnect();
}

bool TCustomConnection::Connected() const
{
    return client_ && client_->Connected();
}

void TCustomConnection::AdoptSession(TCustomConnection& fresh)
{
    // The old session closes first; after the move fresh holds no driver, so it reports not
    // connected.
    Close();
    kind_ = fresh.kind_;
    params_ = fresh.params_;
    client_ = std::move(fresh.client_);
}
