#include "core/settings/TFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLockFile>

namespace
{

// One file, whatever its names.
struct Identity {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> IdentityOf(const AnsiString& path)
{
    struct stat status {
    };
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return Identity{status.st_dev, status.st_ino};
}

// A lock on the file itself, kept by its open handle: the kernel gives it back when the
// program dies.
class TOwnLock
{
  public:
    TOwnLock() = default;
    ~TOwnLock() { Release(); }
    TOwnLock(const TOwnLock&) = delete;
    TOwnLock& operator=(const TOwnLock&) = delete;

    // False when another program holds the file; a file that cannot be locked (none yet, not a
    // regular one, one that cannot be read) is held without.
    bool Take(const AnsiString& path)
    {
        Release();
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        struct stat status {
        };
        if (fd < 0)
            return true;
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            return true;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool heldElsewhere = errno == EWOULDBLOCK;
            ::close(fd);
            return !heldElsewhere;
        }
        fd_ = fd;
        file_ = Identity{status.st_dev, status.st_ino};
        return true;
    }
    // Whether another program holds the file: a shared lock is refused only by a holder.
    static bool HeldElsewhere(const AnsiString& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat status {
        };
        const bool held = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                          ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd); // and the probe's lock with it
        return held;
    }
    const std::optional<Identity>& File() const { return file_; }

  private:
    void Release()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        file_.reset();
    }

    int fd_ = -1;
    std::optional<Identity> file_;
};

struct Held {
    int Holders = 0;
    std::unique_ptr<QLockFile> Lock; // none where no lock file could be made
    std::unique_ptr<TOwnLock> Own = std::make_unique<TOwnLock>();
};

// The files this program holds, each locked once however many holders it has here, by the
// real path each was taken by.
std::map<AnsiString, Held>& HeldHere()
{
    static std::map<AnsiString, Held> files;
    return files;
}

// The entry of a file held here, by its path or as the same file under another name.
std::map<AnsiString, Held>::iterator HeldHereAs(const AnsiString& realPath)
{
    auto entry = HeldHere().find(realPath);
    if (entry != HeldHere().end())
        return entry;
    const std::optional<Identity> file = IdentityOf(realPath);
    if (!file)
        return HeldHere().end();
    for (entry = HeldHere().begin(); entry != HeldHere().end(); ++entry)
        if (entry->second.Own->File() == file)
            return entry;
    return HeldHere().end();
}

std::unique_ptr<QLockFile> LockBeside(const AnsiString& path)
{
    auto lock = std::make_unique<QLockFile>(QString::fromStdString(path + ".lock"));
    // Only a holder that is no longer running leaves a stale lock, however long it was held.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

AnsiString TFileLock::RealPath(const AnsiString& path)
{
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
    return error ? path : real.string();
}

bool TFileLock::SameFile(const AnsiString& path, const AnsiString& other)
{
    const std::optional<Identity> file = IdentityOf(path);
    return file && file == IdentityOf(other);
}

TFileLock::TFileLock(AnsiString path) : path_(std::move(path)), realPath_(RealPath(path_)) {}

TFileLock::~TFileLock()
{
    if (!held_)
        return;
    const auto entry = HeldHere().find(realPath_);
    if (--entry->second.Holders == 0)
        HeldHere().erase(entry); // the locks go with their owners
}

bool TFileLock::Take()
{
    if (held_)
        return true;
    auto entry = HeldHereAs(realPath_);
    if (entry == HeldHere().end()) {
        std::unique_ptr<QLockFile> lock = LockBeside(realPath_);
        if (!lock->tryLock(0)) {
            if (lock->error() == QLockFile::LockFailedError)
                return false;
            lock.reset();
        }
        auto own = std::make_unique<TOwnLock>();
        if (!own->Take(realPath_))
            return false; // the lock file beside goes with its QLockFile
        entry = HeldHere().emplace(realPath_, Held{0, std::move(lock), std::move(own)}).first;
    }
    // Every holder of the file finds its entry by the path it was taken by.
    realPath_ = entry->first;
    ++entry->second.Holders;
    held_ = true;
    return true;
}

void TFileLock::FileReplaced()
{
    if (!held_)
        return;
    Held& held = HeldHere().find(realPath_)->second;
    if (held.Own->File() != IdentityOf(realPath_))
        held.Own->Take(realPath_);
}

bool TFileLock::HeldElsewhere(const AnsiString& path)
{
    const AnsiString real = RealPath(path);
    if (HeldHereAs(real) != HeldHere().end())
        return false;
    const std::unique_ptr<QLockFile> lock = LockBeside(real);
    if (!lock->tryLock(0))
        return lock->error() == QLockFile::LockFailedError;
    lock->unlock();
    return TOwnLock::HeldElsewhere(real);
}
