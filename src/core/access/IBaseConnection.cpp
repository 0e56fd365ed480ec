#include "core/access/IBaseConnection.h"

bool IBaseConnection::ServerVersionAtLeast(int major, int minor)
{
    const int serverMajor = GetMajorVersion();
    return serverMajor > major || (serverMajor == major && GetMinorVersion() >= minor);
}
