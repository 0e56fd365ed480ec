#include "core/client/TPgPagedCursor.h"

#include <utility>

#include "core/client/TPgConnection.h"

TPgPagedCursor::TPgPagedCursor(TPgConnection& owner, std::weak_ptr<const void> lifetime,
                               AnsiString name, std::uint64_t session, PgSupport::ResultPtr first)
    : owner_(owner), lifetime_(std::move(lifetime)), name_(std::move(name)), session_(session),
      page_(std::make_unique<TPgCursor>(std::move(first)))
{
}

TPgPagedCursor::~TPgPagedCursor()
{
    if (ended_ || lifetime_.expired())
        return;
    try {
        owner_.ClosePaged(name_, session_);
    } catch (...) {
        // The cursor dies with its transaction or session anyway.
    }
}

bool TPgPagedCursor::Fetch(std::vector<TCellRef>& row)
{
    while (!page_->Fetch(row)) {
        if (ended_)
            return false;
        if (lifetime_.expired())
            throw EDatabaseError("The rest of this result is gone: its connection was closed");
        PgSupport::ResultPtr next = owner_.FetchPage(name_, session_);
        if (PQntuples(next.get()) == 0) {
            ended_ = true;
            owner_.ClosePaged(name_, session_);
        }
        page_ = std::make_unique<TPgCursor>(std::move(next));
    }
    return true;
}
