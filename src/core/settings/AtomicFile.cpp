#include "core/settings/AtomicFile.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

#include <QRandomGenerator>

#include "core/Exception.h"

namespace
{

constexpr std::uint64_t kHandOverBytes = 8u << 20;
// What names a temporary as this program's, after ".", the file's name and a random part.
constexpr const char* TemporarySuffix = ".quendralith-save";
// A temporary younger than this may be one whose save has not taken hold of it yet.
constexpr auto LeftoverAge = std::chrono::seconds(10);

void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A user who keeps a file behind a link keeps the link: the file it points to is written.
std::filesystem::path ThroughLinks(const std::filesystem::path& target)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(target, error))
        return target;
    const std::filesystem::path resolved = std::filesystem::canonical(target, error);
    return error ? target : resolved;
}

AnsiString ErrnoText()
{
    return std::strerror(errno);
}

// Writes data as the whole content of an open file, flushed to the disk; false with errno set.
bool WriteWhole(int fd, const QByteArray& data)
{
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t written =
            ::pwrite(fd, data.constData() + done, size_t(data.size() - done), off_t(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return ::ftruncate(fd, off_t(data.size())) == 0 && ::fsync(fd) == 0;
}

bool ReadWhole(int fd, QByteArray& data)
{
    struct stat status {
    };
    if (::fstat(fd, &status) != 0)
        return false;
    data.resize(qsizetype(status.st_size));
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t got =
            ::pread(fd, data.data() + done, size_t(data.size() - done), off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

// Gives the file open as fd the extended attributes of the file at from (its ACL is one of
// them); false when one cannot be read or given.
bool CopyAttributes(const std::filesystem::path& from, int fd)
{
    ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP; // a file system without them: there are none to keep
    std::string names(size_t(size), '\0');
    size = ::listxattr(from.c_str(), names.data(), names.size());
    if (size < 0)
        return false;
    names.resize(size_t(size));
    for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const char* name = names.c_str() + at;
        ssize_t length = ::getxattr(from.c_str(), name, nullptr, 0);
        std::string value(size_t(std::max<ssize_t>(length, 0)), '\0');
        if (length >= 0)
            length = ::getxattr(from.c_str(), name, value.data(), value.size());
        if (length < 0 || ::fsetxattr(fd, name, value.data(), size_t(length), 0) != 0)
            return false;
    }
    return true;
}

bool OldEnoughToBeLeftOver(const struct stat& status)
{
    const auto modified = std::chrono::system_clock::time_point(
        std::chrono::seconds(status.st_mtim.tv_sec) +
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
    return std::chrono::system_clock::now() - modified >= LeftoverAge;
}

} // namespace

// The folder itself is made owner-only; the folders above it are the user's own.
bool AtomicFile::MakeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    if (folder.has_parent_path())
        std::filesystem::create_directories(folder.parent_path(), error);
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

AtomicFile::AtomicFile(const std::filesystem::path& target, TAccess access)
    : target_(ThroughLinks(target)), access_(access)
{
}

AtomicFile::~AtomicFile()
{
    RemoveTemporary();
}

AnsiString AtomicFile::FailureText(const std::filesystem::path& path, const AnsiString& reason)
{
    return "Cannot save \"" + path.string() + "\": " + reason +
           ". The file on disk was left as it was.";
}

bool AtomicFile::IsTemporaryName(const AnsiString& fileName)
{
    const AnsiString suffix = TemporarySuffix;
    return fileName.size() > suffix.size() + 1 && fileName.front() == '.' &&
           fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void AtomicFile::RemoveLeftovers(const std::filesystem::path& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!IsTemporaryName(entry.path().filename().string()))
            continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status {
        };
        // A save that runs holds its temporary until it is renamed: only a dead one lets go.
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
            OldEnoughToBeLeftOver(status) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(entry.path().c_str());
        ::close(fd);
    }
}

bool AtomicFile::Fail(const AnsiString& reason)
{
    if (failure_.empty())
        failure_ = reason.empty() ? ErrnoText() : reason;
    setErrorString(QString::fromStdString(FailureText(target_, failure_)));
    RemoveTemporary();
    return false;
}

void AtomicFile::RemoveTemporary()
{
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool AtomicFile::WritesInPlace() const
{
    return access_ == TAccess::UsersOwn && existing_ && existing_->st_nlink > 1;
}

bool AtomicFile::open(OpenMode mode)
{
    if ((mode & ReadOnly) || !(mode & WriteOnly) || fd_ >= 0 || inPlace_)
        return Fail("it can only be opened once, for writing");
    if (access_ != TAccess::Shared && !MakeFolder(target_.parent_path()))
        return Fail();
    struct stat status {
    };
    if (::stat(target_.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode))
            return Fail("it is not a regular file");
        existing_ = status;
    }
    inPlace_ = WritesInPlace();
    if (!inPlace_ && (!OpenTemporary() || !SetAccess()))
        return false;
    if (!inPlace_ && !TakesOverOwnership()) {
        // What the new file cannot take (its owner, group or an attribute), the old one keeps
        // when it is written in place.
        RemoveTemporary();
        inPlace_ = true;
    }
    return QIODevice::open(mode | Unbuffered);
}

bool AtomicFile::OpenTemporary()
{
    const std::filesystem::path folder = target_.parent_path();
    // A long name is cut, so that the temporary's name stays within the file system's limit.
    const AnsiString name = target_.filename().string().substr(0, 200);
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
        temporary_ =
            (folder / ("." + name + "." +
                       QString::number(QRandomGenerator::global()->generate(), 36).toStdString() +
                       TemporarySuffix))
                .string();
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                     access_ == TAccess::Shared ? 0666 : 0600);
        if (fd_ < 0 && errno != EEXIST) {
            temporary_.clear();
            return Fail();
        }
    }
    if (fd_ < 0) {
        temporary_.clear();
        return Fail();
    }
    // Held until the rename: the next start's clean-up leaves a running save alone. Where the
    // file system takes no locks, the clean-up cannot take one either and removes nothing.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    return true;
}

bool AtomicFile::SetAccess()
{
    if (existing_ && access_ == TAccess::OwnerOnly) {
        // Saved by root, a file of the user's stays the user's; a user's own save keeps it
        // the user's anyway.
        [[maybe_unused]] const int kept = ::fchown(fd_, existing_->st_uid, existing_->st_gid);
    }
    // The kernel takes the user's umask off a new shared file's 0666; an existing file's mode
    // goes with its owner.
    if (access_ != TAccess::OwnerOnly && (existing_ || access_ == TAccess::Shared))
        return true;
    return ::fchmod(fd_, 0600) == 0 || Fail();
}

bool AtomicFile::TakesOverOwnership()
{
    if (!existing_ || access_ == TAccess::OwnerOnly)
        return true;
    // The owner first: a change of owner takes the set-user and set-group bits off the mode.
    return ::fchown(fd_, existing_->st_uid, existing_->st_gid) == 0 &&
           ::fchmod(fd_, existing_->st_mode & 07777) == 0 && CopyAttributes(target_, fd_);
}

qint64 AtomicFile::writeData(const char* data, qint64 size)
{
    if (inPlace_) {
        inPlaceText_.append(data, size);
        return size;
    }
    if (fd_ < 0)
        return -1;
    for (qint64 left = size; left > 0;) {
        const ssize_t written = ::write(fd_, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            Fail(written == 0 ? "nothing could be written" : ErrnoText());
            return -1;
        }
        data += written;
        left -= written;
        written_ += std::uint64_t(written);
    }
    if (written_ - handedToDisk_ >= kHandOverBytes)
        HandToDisk();
    return size;
}

void AtomicFile::HandToDisk()
{
    // Only a hint: where it fails, Commit's fsync still writes everything.
    ::sync_file_range(fd_, off64_t(handedToDisk_), off64_t(written_ - handedToDisk_),
                      SYNC_FILE_RANGE_WRITE);
    handedToDisk_ = written_;
}

void AtomicFile::Commit()
{
    if (inPlace_) {
        CommitInPlace();
        return;
    }
    if (fd_ < 0 && failure_.empty())
        Fail("it was not opened");
    if (fd_ >= 0 && ::fsync(fd_) != 0)
        Fail();
    // The temporary stays held through a second handle until it has its new name.
    const int holder = fd_ >= 0 ? ::dup(fd_) : -1;
    if (fd_ >= 0) {
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0)
            Fail();
    }
    if (failure_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0)
        Fail();
    if (holder >= 0)
        ::close(holder);
    QIODevice::close();
    if (!failure_.empty())
        throw Exception(FailureText(target_, failure_));
    temporary_.clear();
    SyncFolder(target_.parent_path());
}

// The space is taken before the first byte changes, and the old text goes back when a write
// fails after all: only a program killed while it writes leaves the file cut.
void AtomicFile::CommitInPlace()
{
    QIODevice::close();
    const int fd = ::open(target_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throw Exception(FailureText(target_, ErrnoText()));
    QByteArray old;
    AnsiString failure;
    if (!ReadWhole(fd, old))
        failure = ErrnoText();
    else if (inPlaceText_.size() > old.size() &&
             ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(inPlaceText_.size())) != 0 &&
             errno != EOPNOTSUPP)
        failure = ErrnoText();
    else if (!WriteWhole(fd, inPlaceText_)) {
        failure = ErrnoText();
        if (!WriteWhole(fd, old)) {
            ::close(fd);
            throw Exception("Cannot save \"" + target_.string() + "\": " + failure +
                            ". It may be left cut short.");
        }
    }
    ::close(fd);
    if (!failure.empty())
        throw Exception(FailureText(target_, failure));
}

void AtomicFile::Save(const std::filesystem::path& path, const QByteArray& data, TAccess access)
{
    AtomicFile file(path, access);
    if (file.open(WriteOnly))
        file.write(data);
    file.Commit();
}
