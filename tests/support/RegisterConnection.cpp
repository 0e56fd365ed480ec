/*
 * Both overloads wrap their input in a new TCustomConnection and pass it to Register. Register
 * hands ownership to the manager, opens the component, adds it with the attributes, and returns
 * the pointer the manager now holds.
 */
#include "support/RegisterConnection.h"

#include "core/access/TDatabaseManager.h"

namespace
{

TCustomConnection* Register(std::unique_ptr<TCustomConnection> made, const Attributes& attributes)
{
    TDatabaseManager* manager = TDatabaseManager::Instance();
    TCustomConnection* component = manager->Own(std::move(made));
    // If Open throws, AddConnection is never reached.
    component->Open();
    manager->AddConnection(component, attributes);
    return component;
}

} // namespace

TCustomConnection* RegisterConnection(TClientKind kind, const TConnectParams& params,
                                      const Attributes& attributes)
{
    return Register(std::make_unique<TCustomConnection>(kind, params), attributes);
}

TCustomConnection* RegisterConnection(std::unique_ptr<TClientConnection> driver,
                                      const Attributes& attributes)
{
    return Register(std::make_unique<TCustomConnection>(std::move(driver)), attributes);
}
