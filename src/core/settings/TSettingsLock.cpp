#include "core/settings/TSettingsLock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include <QtDebug>

namespace
{

// Another program keeps the lock only for one save (a secret store's answer at most): one
// that keeps it longer has stopped, and waiting on it would stop this program too.
constexpr auto LongestWait = std::chrono::seconds(5);
constexpr auto Poll = std::chrono::milliseconds(5);

struct Held {
    int Holders = 0;
    int Fd = -1;
};

// The folders this program holds, each locked once however many holders it has here: a
// second lock of the same folder in this program would wait for the first one for ever.
std::map<AnsiString, Held>& HeldHere()
{
    static std::map<AnsiString, Held> folders;
    return folders;
}

std::mutex& HeldHereMutex()
{
    static std::mutex mutex;
    return mutex;
}

int LockFolder(const AnsiString& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const auto giveUp = std::chrono::steady_clock::now() + LongestWait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return fd; // no locks there: the change goes on without one
        if (std::chrono::steady_clock::now() >= giveUp) {
            qWarning("Another running program has held the settings folder %s for %lld "
                     "seconds; this one goes on without waiting for it.",
                     folder.c_str(), (long long)LongestWait.count());
            return fd;
        }
        std::this_thread::sleep_for(Poll);
    }
    return fd;
}

// One name for one folder, however the caller spelt it.
AnsiString Normal(const AnsiString& folder)
{
    AnsiString normal = std::filesystem::path(folder).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

} // namespace

TSettingsLock::TSettingsLock(const AnsiString& folder) : folder_(Normal(folder))
{
    std::lock_guard guard(HeldHereMutex());
    Held& held = HeldHere()[folder_];
    if (held.Holders++ == 0)
        held.Fd = LockFolder(folder_);
}

TSettingsLock::~TSettingsLock()
{
    std::lock_guard guard(HeldHereMutex());
    const auto entry = HeldHere().find(folder_);
    if (--entry->second.Holders > 0)
        return;
    if (entry->second.Fd >= 0)
        ::close(entry->second.Fd); // the lock goes with the last handle
    HeldHere().erase(entry);
}
