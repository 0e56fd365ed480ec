#pragma once

#include <memory>

class IBaseQuery;
class IBaseStoredProc;
class TManagedConnection;

// A query on the connection, of the backend its connection type needs; the connection keeps
// a share of the one made last.
std::shared_ptr<IBaseQuery> NewQuery(TManagedConnection* connection, bool editable);
// The same for a stored-procedure call.
std::shared_ptr<IBaseStoredProc> NewStoredProc(TManagedConnection* connection);
