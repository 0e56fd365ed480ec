#include "core/settings/TDesktopOwner.h"

#include <QCoreApplication>

#include "core/settings/TSettingsStore.h"

namespace
{
// How many owners of this program found the desktop kept by another running program.
int& Beside()
{
    static int owners = 0;
    return owners;
}
} // namespace

TDesktopOwner::TDesktopOwner() : lock_(TSettingsStore::Folder() + "/desktop"), keeps_(lock_.Take())
{
    if (!keeps_)
        ++Beside();
}

TDesktopOwner::~TDesktopOwner()
{
    if (!keeps_)
        --Beside();
}

AnsiString TDesktopOwner::TabsOwner(const AnsiString& windowName)
{
    if (Beside() == 0)
        return windowName;
    return windowName + " of process " + std::to_string(QCoreApplication::applicationPid());
}
