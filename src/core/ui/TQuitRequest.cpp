/*
 * One process-wide flag, false at start, read by Pending and set by SetPending.
 */
#include "core/ui/TQuitRequest.h"

bool& TQuitRequest::Flag()
{
    static bool pending = false;
    return pending;
}

bool TQuitRequest::Pending()
{
    return Flag();
}

void TQuitRequest::SetPending(bool pending)
{
    Flag() = pending;
}
