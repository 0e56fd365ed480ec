#include "core/client/TPgPagedCursor.h"

#include <utility>

#include "core/client/TPgConnection.h"

TPgPagedCursor::TPgPagedCursor(TPgConnection& owner, std::weak_ptr<const void> lifetime,
                               AnsiString name, std::uint64_t session, int pageRows, bool latin1,
                               PgSupport::ResultPtr first)
    : owner_(owner), lifetime_(std::move(lifetime)), name_(std::move(name)), session_(session),
      pageRows_(pageRows), latin1_(latin1), lastPage_(PQntuples(first.get()) < pageRows),
      page_(std::make_unique<TPgCursor>(std::move(first), latin1_))
{
}

// Closing it here could wait on the server from any thread: the connection does it before its
// next command (and the end of its transaction or session closes it anyway).
TPgPagedCursor::~TPgPagedCursor()
{
    if (!ended_ && !lifetime_.expired())
        owner_.ClosePagedLater(name_, session_);
}

bool TPgPagedCursor::Fetch(std::vector<TCellRef>& row)
{
    while (!page_->Fetch(row)) {
        if (ended_)
            return false;
        if (lifetime_.expired())
            throw EDatabaseError("The rest of this result is gone: its connection was closed");
        // A page short of a whole one was the last: no round trip to learn that.
        if (lastPage_) {
            End();
            return false;
        }
        Turn(owner_.FetchPage(name_, session_));
    }
    return true;
}

void TPgPagedCursor::Turn(PgSupport::ResultPtr page)
{
    const int rows = PQntuples(page.get());
    lastPage_ = rows < pageRows_;
    page_ = std::make_unique<TPgCursor>(std::move(page), latin1_);
    if (rows == 0)
        End();
}

void TPgPagedCursor::End()
{
    ended_ = true;
    owner_.ClosePaged(name_, session_);
}
