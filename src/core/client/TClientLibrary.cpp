#include "core/client/TClientLibrary.h"

#include <dlfcn.h>

#include "core/EDatabaseError.h"

void TClientLibrary::Load()
{
    const std::lock_guard lock(loading_);
    if (handle_)
        return;
    // Global: the libraries load plugins of their own (authentication, the embedded engine)
    // that may look for the library's symbols.
    handle_ = dlopen(file_, RTLD_NOW | RTLD_GLOBAL);
    if (!handle_)
        throw EDatabaseError(AnsiString(server_) + " client library not found: " + file_ + " (" +
                             dlerror() + ")");
    // Local: it only has to stay loaded, not stand in for what the client defines.
    if (companion_)
        dlopen(companion_, RTLD_NOW | RTLD_LOCAL);
}

void* TClientLibrary::Symbol(const char* name)
{
    Load();
    dlerror();
    void* address = dlsym(handle_, name);
    if (!address)
        throw EDatabaseError(AnsiString("The ") + server_ + " client library " + file_ +
                             " has no " + name + ": it is too old for this program");
    return address;
}
