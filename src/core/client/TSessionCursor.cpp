#include "core/client/TSessionCursor.h"

#include <utility>

#include "core/EDatabaseError.h"

TSessionCursor::TSessionCursor(std::shared_ptr<TOwnSessions> sessions,
                               std::unique_ptr<TClientConnection> session,
                               std::unique_ptr<TClientCursor> rows,
                               std::weak_ptr<const void> lifetime, TGiveBack giveBack)
    : sessions_(std::move(sessions)), session_(std::move(session)), rows_(std::move(rows)),
      lifetime_(std::move(lifetime)), columns_(rows_->Columns()), giveBack_(std::move(giveBack))
{
}

TSessionCursor::~TSessionCursor()
{
    // Rows left unread would be read away as the session closes (a streaming MariaDB result),
    // on whichever thread lets the result go, and never end when the server does not answer.
    if (rows_)
        session_->BreakOff();
}

bool TSessionCursor::Fetch(std::vector<TCellRef>& row)
{
    if (!rows_)
        return false;
    if (lifetime_.expired())
        throw EDatabaseError("The rest of this result is gone: its connection was closed");
    try {
        const TOwnSessions::TBusy busy(sessions_, *session_);
        if (rows_->Fetch(row))
            return true;
    } catch (const EDatabaseError& error) {
        Close();
        if (!error.ConnectionLost)
            throw;
        // Its own session, not the user's, is gone (left unread too long, ended by the
        // server): the user's connection and transaction are untouched.
        throw EDatabaseError("The rest of this result is gone: the session it was read on has "
                             "ended.\n" +
                                 error.Message(),
                             error.SqlState, error.NativeCode);
    }
    // Read to its end: the session is not this result's a moment longer.
    rows_.reset();
    if (giveBack_ && !lifetime_.expired())
        giveBack_(std::move(session_));
    Close();
    return false;
}

void TSessionCursor::Close()
{
    rows_.reset();
    session_.reset();
}
