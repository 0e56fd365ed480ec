#include "core/settings/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <QRandomGenerator>

#include "core/Exception.h"

namespace
{

constexpr std::uint64_t kHandOverBytes = 8u << 20;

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
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

int AtomicFile::ModeOfNewFile() const
{
    struct stat status {
    };
    if (access_ == TAccess::Shared && ::stat(target_.c_str(), &status) == 0)
        return int(status.st_mode & 07777);
    // The kernel takes the user's umask off a shared file's 0666.
    return access_ == TAccess::Shared ? -1 : 0600;
}

bool AtomicFile::open(OpenMode mode)
{
    if ((mode & ReadOnly) || !(mode & WriteOnly) || fd_ >= 0)
        return Fail("it can only be opened once, for writing");
    const std::filesystem::path folder = target_.parent_path();
    if (access_ == TAccess::OwnerOnly && !MakeFolder(folder))
        return Fail();
    std::error_code error;
    if (std::filesystem::exists(target_, error) &&
        !std::filesystem::is_regular_file(target_, error))
        return Fail("it is not a regular file");
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
        temporary_ = target_.string() + "." +
                     QString::number(QRandomGenerator::global()->generate(), 36).toStdString();
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                     access_ == TAccess::OwnerOnly ? 0600 : 0666);
        if (fd_ < 0 && errno != EEXIST) {
            temporary_.clear();
            return Fail();
        }
    }
    if (fd_ < 0) {
        temporary_.clear();
        return Fail();
    }
    if (const int wanted = ModeOfNewFile(); wanted >= 0 && ::fchmod(fd_, mode_t(wanted)) != 0)
        return Fail();
    return QIODevice::open(mode | Unbuffered);
}

qint64 AtomicFile::writeData(const char* data, qint64 size)
{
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
    if (fd_ < 0 && failure_.empty())
        Fail("it was not opened");
    if (fd_ >= 0 && ::fsync(fd_) != 0)
        Fail();
    if (fd_ >= 0) {
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0)
            Fail();
    }
    if (failure_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0)
        Fail();
    QIODevice::close();
    if (!failure_.empty())
        throw Exception(FailureText(target_, failure_));
    temporary_.clear();
    SyncFolder(target_.parent_path());
}

void AtomicFile::Save(const std::filesystem::path& path, const QByteArray& data, TAccess access)
{
    AtomicFile file(path, access);
    if (file.open(WriteOnly))
        file.write(data);
    file.Commit();
}
