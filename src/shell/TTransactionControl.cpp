#include "shell/TTransactionControl.h"

#include "core/access/IBaseConnection.h"
#include "core/access/TManagedConnection.h"

namespace
{
bool InTransaction(TManagedConnection* connection)
{
    return connection->Connection && connection->Connection->InTransaction();
}
} // namespace

void TTransactionControl::Start(TManagedConnection* connection)
{
    if (connection->ServerType == stype::None || !connection->Connection ||
        connection->Connection->InTransaction())
        return;
    connection->Connection->StartTransaction();
    state_ = {false, true, true, true};
}

void TTransactionControl::Commit(TManagedConnection* connection)
{
    Finish(connection, [](IBaseConnection& server) { server.Commit(); });
}

void TTransactionControl::Rollback(TManagedConnection* connection)
{
    Finish(connection, [](IBaseConnection& server) { server.Rollback(); });
}

template <class Call> void TTransactionControl::Finish(TManagedConnection* connection, Call call)
{
    if (!InTransaction(connection))
        return;
    try {
        call(*connection->Connection);
    } catch (...) {
        FollowServer(connection);
        throw;
    }
    FollowServer(connection);
}

void TTransactionControl::Tick(TManagedConnection* connection)
{
    if (!connection->SQL)
        return;
    FollowServer(connection);
}

void TTransactionControl::FollowServer(TManagedConnection* connection)
{
    const bool open = InTransaction(connection);
    state_ = {!open, open, open, open};
}
