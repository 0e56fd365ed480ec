/*
 * Wraps a prepared statement and, when opened outside an explicit transaction, the transaction it
 * runs in, handing rows to the caller and ending both exactly once. Finish marks the cursor
 * finished, unregisters it from its connection, drops the statement and commits the owned
 * transaction. A statement that returns no cursor is read and finished inside the constructor, and
 * its one row is kept in singleRow_ for the first Fetch. When the connection closes it calls
 * Discard, and later Fetch calls raise instead of returning false.
 */
#include "core/client/TFbCursor.h"

#include "core/EDatabaseError.h"
#include "core/client/TFbConnection.h"
#include "core/client/TFbStatus.h"

TFbCursor::TFbCursor(TFbConnection& owner, std::unique_ptr<TFbStatement> statement,
                     std::unique_ptr<TFbTransaction> ownTransaction)
    : owner_(&owner), statement_(std::move(statement)), own_(std::move(ownTransaction))
{
    // Registering lets the connection Discard this cursor when it closes; Detach in Finish undoes
    // it.
    owner_->Register(this);
    if (statement_->ReturnsCursor())
        return;
    if (statement_->HasOutput()) {
        statement_->ReadRow(scratch_, singleRow_);
        hasSingleRow_ = true;
    }
    Finish();
}

TFbCursor::~TFbCursor()
{
    if (finished_)
        return;
    try {
        Finish();
    } catch (...) {
        // A destructor cannot report; a commit that failed has been rolled back.
    }
}

bool TFbCursor::Fetch(std::vector<TCellRef>& row)
{
    if (discarded_)
        throw EDatabaseError("The result was closed with its connection before all rows "
                             "were read");
    if (hasSingleRow_) {
        hasSingleRow_ = false;
        row = singleRow_;
        return true;
    }
    if (finished_)
        return false;
    try {
        return FetchFromServer(row);
    } catch (EDatabaseError& e) {
        // owner_ is null once Finish has detached, so a lost session found after the rows ended is
        // not reported to the connection.
        if (e.ConnectionLost && owner_)
            owner_->SessionLost();
        throw;
    }
}

bool TFbCursor::FetchFromServer(std::vector<TCellRef>& row)
{
    if (owner_ && owner_->TakeCancel())
        TFbStatus::Raise(isc_cancelled);
    if (!statement_->Fetch()) {
        Finish();
        return false;
    }
    statement_->ReadRow(scratch_, row);
    return true;
}

// Frees the statement and commits the cursor's own transaction; errors reach the caller.
void TFbCursor::Finish()
{
    // Set before anything can throw, so a failed Commit still leaves the cursor finished and the
    // destructor does not try again.
    finished_ = true;
    Detach();
    statement_->Drop();
    if (own_) {
        // own_ is emptied before Commit, so no later Finish can commit the same transaction twice.
        const auto transaction = std::move(own_);
        transaction->Commit();
    }
}

void TFbCursor::Discard()
{
    if (finished_)
        return;
    discarded_ = true;
    try {
        Finish();
    } catch (...) {
        // The connection is closing: whatever the transaction held goes with it.
    }
}

void TFbCursor::Detach()
{
    if (owner_)
        owner_->Unregister(this);
    owner_ = nullptr;
}
