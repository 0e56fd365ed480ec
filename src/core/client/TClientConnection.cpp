#include "core/client/TClientConnection.h"

#include "core/EDatabaseError.h"

void TClientConnection::Connect()
{
    EnsureConnected();
}

void TClientConnection::Disconnect()
{
    version_.reset();
    if (DoConnected())
        DoDisconnect();
}

void TClientConnection::EnsureConnected()
{
    if (!DoConnected()) {
        version_.reset();
        DoConnect();
    }
}

namespace
{
// The user must learn that the work of the open transaction is gone, not only the session.
EDatabaseError TransactionLost(const EDatabaseError& error)
{
    EDatabaseError lost(error.Message() +
                            "\nThe connection to the server was lost: the server rolled back the "
                            "open transaction.",
                        error.SqlState, error.NativeCode);
    lost.ConnectionLost = true;
    return lost;
}
} // namespace

// Runs a call on an open connection; a lost session is closed so the next call reopens it.
template <class Call> decltype(auto) TClientConnection::Guarded(Call&& call)
{
    EnsureConnected();
    const bool inTransaction = DoInTransaction();
    try {
        return call();
    } catch (EDatabaseError& e) {
        if (!e.ConnectionLost)
            throw;
        try {
            DoDisconnect();
        } catch (...) {
            // The session is gone already; closing what is left cannot fail usefully.
        }
        if (inTransaction)
            throw TransactionLost(e);
        throw;
    }
}

bool TClientConnection::InTransaction()
{
    return DoConnected() && DoInTransaction();
}

void TClientConnection::StartTransaction()
{
    Guarded([&] { DoStartTransaction(); });
}

// A closed connection is not opened again to end a transaction: the server ended it with the
// session, so a commit cannot be done and a rollback has nothing left to do.
void TClientConnection::Commit()
{
    if (!DoConnected())
        throw EDatabaseError("The connection is closed: there is no transaction to commit.");
    Guarded([&] { DoCommit(); });
}

void TClientConnection::Rollback()
{
    if (DoConnected())
        Guarded([&] { DoRollback(); });
}

std::int64_t TClientConnection::Execute(const AnsiString& sql, const std::vector<TValue>& params)
{
    return Guarded([&] {
        rowsAffected_ = 0;
        rowsAffected_ = DoExecute(sql, params);
        return rowsAffected_;
    });
}

std::unique_ptr<TClientCursor> TClientConnection::Open(const AnsiString& sql,
                                                       const std::vector<TValue>& params)
{
    return Guarded([&] {
        rowsAffected_ = 0;
        return DoOpen(sql, params);
    });
}

std::unique_ptr<TClientCursor> TClientConnection::OpenPaged(const AnsiString& sql,
                                                            const std::vector<TValue>& params)
{
    return Guarded([&] {
        rowsAffected_ = 0;
        return DoOpenPaged(sql, params);
    });
}

TServerVersion TClientConnection::ServerVersion()
{
    return Guarded([&] {
        if (!version_)
            version_ = DoServerVersion();
        return *version_;
    });
}

std::vector<TClientParam> TClientConnection::DescribeProcedure(const AnsiString& name)
{
    return Guarded([&] { return DoDescribeProcedure(name); });
}

void TClientConnection::CallProcedure(const AnsiString& name, std::vector<TClientParam>& params)
{
    Guarded([&] { DoCallProcedure(name, params); });
}

std::vector<std::pair<AnsiString, AnsiString>> TClientConnection::TableNames(bool includeSystem)
{
    return Guarded([&] { return DoTableNames(includeSystem); });
}
