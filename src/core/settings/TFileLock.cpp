#include "core/settings/TFileLock.h"

#include <filesystem>
#include <map>
#include <memory>

#include <QLockFile>

namespace
{

struct Held {
    int Holders = 0;
    std::unique_ptr<QLockFile> Lock; // none where no lock file could be made
};

// The files this program holds, each locked once however many holders it has here.
std::map<AnsiString, Held>& HeldHere()
{
    static std::map<AnsiString, Held> files;
    return files;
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

TFileLock::TFileLock(AnsiString path) : path_(std::move(path)), realPath_(RealPath(path_)) {}

TFileLock::~TFileLock()
{
    if (!held_)
        return;
    const auto entry = HeldHere().find(realPath_);
    if (--entry->second.Holders == 0)
        HeldHere().erase(entry); // the lock file goes with its QLockFile
}

bool TFileLock::Take()
{
    if (held_)
        return true;
    auto entry = HeldHere().find(realPath_);
    if (entry == HeldHere().end()) {
        std::unique_ptr<QLockFile> lock = LockBeside(realPath_);
        if (!lock->tryLock(0)) {
            if (lock->error() == QLockFile::LockFailedError)
                return false;
            lock.reset();
        }
        entry = HeldHere().emplace(realPath_, Held{0, std::move(lock)}).first;
    }
    ++entry->second.Holders;
    held_ = true;
    return true;
}

bool TFileLock::HeldElsewhere(const AnsiString& path)
{
    const AnsiString real = RealPath(path);
    if (HeldHere().count(real) > 0)
        return false;
    const std::unique_ptr<QLockFile> lock = LockBeside(real);
    if (lock->tryLock(0)) {
        lock->unlock();
        return false;
    }
    return lock->error() == QLockFile::LockFailedError;
}
