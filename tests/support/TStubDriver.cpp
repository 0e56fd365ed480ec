/*
 * Implements the stub's connect, disconnect and execute by updating its public counters and flags.
 */
#include "support/TStubDriver.h"

#include "core/EDatabaseError.h"

void TStubDriver::DoConnect()
{
    ++connects;
    open = true;
}

void TStubDriver::DoDisconnect()
{
    open = false;
    inTransaction = false;
}

std::int64_t TStubDriver::DoExecute(const AnsiString&, const std::vector<TValue>&)
{
    ++statements;
    // Makes one statement throw a connection-lost error, then clears itself.
    if (loseNext) {
        loseNext = false;
        EDatabaseError e("server closed the connection unexpectedly");
        e.ConnectionLost = true;
        throw e;
    }
    return 3;
}
