/*
 * Version comparison and a rollback that hides its own failure, shared by the connection backends.
 */
#include "core/access/IBaseConnection.h"

#include <stdexcept>

bool IBaseConnection::ServerVersionAtLeast(int major, int minor)
{
    const int serverMajor = GetMajorVersion();
    // The minor is asked only when the majors tie: a server at 12.1 against 11.5 is newer by its
    // major alone.
    return serverMajor > major || (serverMajor == major && GetMinorVersion() >= minor);
}

void IBaseConnection::RollbackQuietly()
{
    try {
        Rollback();
    } catch (const std::exception&) {
    }
}
