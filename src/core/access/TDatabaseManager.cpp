/*
 * Keeps the one manager and the dialect factory in function-local statics. Connections are matched
 * by their six attributes, so reconnecting to the same place reuses its entry. Pointers handed out
 * stay valid because entries live in a list, and the current entry changes on adding or through
 * MakeCurrent.
 */
#include "core/access/TDatabaseManager.h"

#include "core/access/AccessFactories.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"

namespace
{

std::unique_ptr<TDatabaseManager>& TheManager()
{
    static std::unique_ptr<TDatabaseManager> manager;
    return manager;
}

TDatabaseManager::DialectFactory& TheDialectFactory()
{
    static TDatabaseManager::DialectFactory factory;
    return factory;
}

} // namespace

TDatabaseManager::TDatabaseManager()
{
    // The first entry, with default attributes and no backend, is the no-connection entry; Current
    // is never null afterwards.
    Current = &connections_.emplace_back();
}

TDatabaseManager* TDatabaseManager::Instance()
{
    if (!TheManager())
        TheManager().reset(new TDatabaseManager);
    return TheManager().get();
}

void TDatabaseManager::ReleaseInstance()
{
    TheManager().reset();
}

void TDatabaseManager::SetDialectFactory(DialectFactory factory)
{
    TheDialectFactory() = std::move(factory);
}

std::shared_ptr<IBaseQuery> TDatabaseManager::NewQuery(bool editable)
{
    return ::NewQuery(Current, editable);
}

TCustomConnection* TDatabaseManager::Own(std::unique_ptr<TCustomConnection> component)
{
    return components_.emplace_back(std::move(component)).get();
}

void TDatabaseManager::AddConnection(TCustomConnection* component, const Attributes& attrs)
{
    for (TManagedConnection& entry : connections_) {
        if (IsSameConnection(attrs, entry)) {
            // The entry's backend stays bound to its first component, which takes over the new
            // component's session and leaves that component closed.
            if (entry.Connection && entry.Connection->GetComponent() != component)
                entry.Connection->GetComponent()->AdoptSession(*component);
            // A fresh session is where its login puts it.
            entry.Schema.clear();
            Current = &entry;
            return;
        }
    }
    TManagedConnection& entry = connections_.emplace_back();
    entry.BindConnection(component, attrs);
    Current = &entry;
    if (TheDialectFactory())
        TheDialectFactory()(Current);
}

void TDatabaseManager::MakeCurrent(TManagedConnection* entry)
{
    for (TManagedConnection& known : connections_)
        if (&known == entry)
            Current = entry;
}
