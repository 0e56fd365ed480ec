/*
 * Sets a thread-local flag while alive, restoring its prior value so nesting unwinds.
 */
#include "core/client/TOwnRead.h"

namespace
{

thread_local bool ownRead = false;

} // namespace

TOwnRead::TOwnRead() : outer_(ownRead)
{
    ownRead = true;
}

TOwnRead::~TOwnRead()
{
    ownRead = outer_;
}

bool TOwnRead::Active()
{
    return ownRead;
}
