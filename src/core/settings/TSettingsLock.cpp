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

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr auto LongestWait = std::chrono::seconds(TSettingsLock::LongestWaitSeconds);
constexpr auto Poll = std::chrono::milliseconds(20);

struct Held {
    int Holders = 0;
    int Fd = -1;
    // The first holder has the lock, or the folder takes none.
    bool Locked = false;
};

// The folders this program holds, each locked once however many holders it has here: a
// second lock of the same folder in this program would wait for the first one for ever.
std::map<AnsiString, Held>& HeldHere()
{
    static std::map<AnsiString, Held> folders;
    return folders;
}

// When a wait for each folder last ran out: the changes that follow close on it (the rest of
// one user's action) try once and do not wait all over again.
std::map<AnsiString, Clock::time_point>& GaveUp()
{
    static std::map<AnsiString, Clock::time_point> folders;
    return folders;
}

std::mutex& HeldHereMutex()
{
    static std::mutex mutex;
    return mutex;
}

// A pause between two tries: on the user-interface thread its events go on meanwhile, all but
// the user's input, which waits for the change to end.
void Pause()
{
    if (QCoreApplication::instance() && QThread::currentThread() == qApp->thread()) {
        QEventLoop loop;
        QTimer::singleShot(Poll, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        std::this_thread::sleep_for(Poll);
    }
}

bool RecentlyGaveUp(const AnsiString& folder)
{
    std::lock_guard guard(HeldHereMutex());
    const auto last = GaveUp().find(folder);
    return last != GaveUp().end() && Clock::now() - last->second < LongestWait;
}

struct TLocked {
    int Fd = -1;
    bool Locked = true;
};

TLocked LockFolder(const AnsiString& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {-1, true};
    const auto giveUp = Clock::now() + (RecentlyGaveUp(folder) ? Clock::duration() : LongestWait);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return {fd, true}; // no locks there: the change goes on without one
        if (Clock::now() >= giveUp) {
            std::lock_guard guard(HeldHereMutex());
            GaveUp()[folder] = Clock::now();
            return {fd, false};
        }
        Pause();
    }
    return {fd, true};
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
    {
        std::lock_guard guard(HeldHereMutex());
        if (HeldHere()[folder_].Holders++ > 0)
            return;
    }
    // Waited for with the map free: what runs meanwhile on this thread may take it.
    const TLocked locked = LockFolder(folder_);
    std::lock_guard guard(HeldHereMutex());
    Held& held = HeldHere()[folder_];
    held.Fd = locked.Fd;
    held.Locked = locked.Locked;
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

bool TSettingsLock::Holds(const AnsiString& folder)
{
    std::lock_guard guard(HeldHereMutex());
    const auto entry = HeldHere().find(Normal(folder));
    return entry != HeldHere().end() && entry->second.Locked;
}

AnsiString TSettingsLock::HeldElsewhereText(const AnsiString& folder)
{
    return "Another running program has held the settings folder " + Normal(folder) +
           " for more than " + std::to_string(LongestWaitSeconds) +
           " seconds, so the change could not be saved safely and was not kept.";
}
