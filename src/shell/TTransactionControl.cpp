/*
 * Holds the enabled state of the main window's Start, Commit and Rollback commands and of its
 * transaction timer in state_, changed only by the calls made on a connection. Start sets the
 * state directly once the transaction has started. Commit, Rollback and SettleBeforeClose go
 * through Finish, which makes the server call under TStatementWait and then reads the server's
 * state back through FollowServer. Tick does the same read, but only while the connection has SQL.
 */
#include "shell/TTransactionControl.h"

#include "core/EDatabaseError.h"
#include "core/TScopeExit.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/ui/TStatementWait.h"

namespace
{
// A connection with no Connection counts as holding no transaction, so callers need not check for
// null first.
bool InTransaction(TManagedConnection* connection)
{
    return connection->Connection && connection->Connection->InTransaction();
}

// True only when a component exists and reports itself disconnected: with no Connection or no
// component, Finish goes on to the InTransaction check instead.
bool IsClosed(TManagedConnection* connection)
{
    const TCustomConnection* component =
        connection->Connection ? connection->Connection->GetComponent() : nullptr;
    return component && !component->Connected();
}

} // namespace

void TTransactionControl::Start(TManagedConnection* connection)
{
    // On these early returns state_ is left as it was.
    if (connection->ServerType == stype::None || !connection->Connection ||
        connection->Connection->InTransaction())
        return;
    TStatementWait::Run([&] { connection->Connection->StartTransaction(); });
    // Set only after StartTransaction returns, in field order: Start off; Commit, Rollback and the
    // timer on.
    state_ = {false, true, true, true};
}

void TTransactionControl::Commit(TManagedConnection* connection)
{
    Finish(connection, "commit", [](IBaseConnection& server) { server.Commit(); });
}

void TTransactionControl::Rollback(TManagedConnection* connection)
{
    Finish(connection, "roll back", [](IBaseConnection& server) { server.Rollback(); });
}

template <class Call>
void TTransactionControl::Finish(TManagedConnection* connection, const char* step, Call call)
{
    // A closed connection holds no transaction: the server ended it with the session, and
    // a new session would end nothing while the user took it for done.
    if (IsClosed(connection)) {
        // The commands are set from what the connection reports before the error leaves, so they
        // never show a transaction the session lost.
        FollowServer(connection);
        throw EDatabaseError(AnsiString("The connection is closed: there is no transaction to ") +
                             step + ".");
    }
    if (!InTransaction(connection))
        return;
    // The guard runs FollowServer however Finish leaves, by return or by exception, so a refused
    // commit that keeps the transaction open keeps Commit and Rollback enabled.
    const TScopeExit following([&] { FollowServer(connection); });
    TStatementWait::Run([&] { call(*connection->Connection); });
}

bool TTransactionControl::SettleBeforeClose(TManagedConnection* connection, const TAsk& ask)
{
    if (!InTransaction(connection))
        return true;
    // For user "u", server "s" and database "d" this gives "u@s/d" followed by the server kind's
    // text; an empty database drops the "/d" part.
    const AnsiString where = connection->User + "@" + connection->Server +
                             (connection->Database.empty() ? "" : "/" + connection->Database) +
                             ServerKindText(connection->ServerType, connection->ConnectionType);
    switch (ask("There is an open transaction on " + where +
                ".\nDo you want to commit it before the connection is closed?\n\n"
                "Yes commits it, No rolls it back, Cancel keeps the connection.")) {
    // Keep returns before any server call, so the transaction and state_ stay untouched; an error
    // thrown by Finish in the other cases reaches the caller instead of true.
    case TAnswer::Keep:
        return false;
    case TAnswer::Commit:
        Finish(connection, "commit", [](IBaseConnection& server) { server.Commit(); });
        break;
    case TAnswer::Rollback:
        Finish(connection, "roll back", [](IBaseConnection& server) { server.Rollback(); });
        break;
    }
    return true;
}

void TTransactionControl::Tick(TManagedConnection* connection)
{
    // With no SQL, state_ keeps its last value, the timer included.
    if (!connection->SQL)
        return;
    FollowServer(connection);
}

void TTransactionControl::FollowServer(TManagedConnection* connection)
{
    const bool open = InTransaction(connection);
    // Closed: {true, false, false, false}; open: Start off and the other three on.
    state_ = {!open, open, open, open};
}
