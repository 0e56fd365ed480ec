#pragma once

#include <functional>
#include <list>
#include <memory>

#include "core/access/TManagedConnection.h"

// Every distinct connection opened in the run, in opening order, and the current one. The
// first entry stands for "no connection"; entries are never removed or moved, so pointers to
// them stay valid until exit. The manager also owns every connection component made, which
// live until exit too.
class TDatabaseManager
{
  public:
    // Makes the dialect of a freshly added, current entry (installed by the dialect layer,
    // which sits above this one).
    using DialectFactory = std::function<void(TManagedConnection*)>;

    static TDatabaseManager* Instance();
    // Destroys the one manager (at exit, after every window; tests start afresh with it).
    static void ReleaseInstance();
    static void SetDialectFactory(DialectFactory factory);

    TManagedConnection* GetCurrent() const { return Current; }
    std::shared_ptr<ISQL> GetSQL() const { return Current->SQL; }
    std::shared_ptr<IBaseConnection> GetConnection() const { return Current->Connection; }
    ServerType GetServerType() const { return Current->ServerType; }
    ConnectionType GetConnectionType() const { return Current->ConnectionType; }
    // A query on the current connection.
    std::shared_ptr<IBaseQuery> NewQuery(bool editable);

    // Registers a connected component: an equal entry becomes current again (taking over the
    // fresh session, so nothing leaks and its windows get a live connection); otherwise a
    // new entry is appended, made current and given its dialect.
    void AddConnection(TCustomConnection* component, const Attributes& attrs);

    // Keeps a component until exit and hands out the pointer.
    TCustomConnection* Own(std::unique_ptr<TCustomConnection> component);

    const std::list<TManagedConnection>& Connections() const { return connections_; }
    // Makes an entry of this manager current again without touching any session; windows
    // built now bind to it.
    void MakeCurrent(TManagedConnection* entry);
    // The empty entry that stands for no connection.
    TManagedConnection* NoConnection() { return &connections_.front(); }

  private:
    TDatabaseManager();

    // Declared first so they are destroyed after the entries that refer to them.
    std::list<std::unique_ptr<TCustomConnection>> components_;
    std::list<TManagedConnection> connections_;
    TManagedConnection* Current = nullptr;
};
