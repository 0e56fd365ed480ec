/*
 * Mounts a size-limited tmpfs on a temporary folder when running as root, and records why not
 * otherwise; Fill and Free take and return its space through one file at its root.
 */
#include "TSmallDisk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>

namespace
{
const char* FillerName = "/.filler";
}

TSmallDisk::TSmallDisk(int kilobytes)
{
    // The reason is kept for QDB_NEED_SMALL_DISK to skip the test with.
    if (::geteuid() != 0) {
        whyNot_ = "mounting a small disk (tmpfs) for the full-disk cases needs root";
        return;
    }
    // For the default 256 kilobytes this reads "size=256k,mode=0700".
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0700";
    mounted_ = folder_.isValid() && ::mount("tmpfs", folder_.path().toLocal8Bit().constData(),
                                            "tmpfs", 0, options.constData()) == 0;
    if (!mounted_)
        whyNot_ = QString("a small disk (tmpfs) cannot be mounted: ") + std::strerror(errno);
}

TSmallDisk::~TSmallDisk()
{
    if (mounted_)
        ::umount2(folder_.path().toLocal8Bit().constData(), MNT_DETACH);
}

void TSmallDisk::Fill(qint64 left)
{
    const int fd = ::open((Path() + FillerName).toLocal8Bit().constData(),
                          O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return;
    const QByteArray block(4096, 'f');
    // Writes 4096-byte blocks until a write fails or writes nothing, that is, until the disk is
    // full.
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    if (left > 0) {
        // Gives back `left` bytes by truncating, not below zero: left 1000 on a 40960-byte file
        // leaves 39960.
        const off_t size = ::lseek(fd, 0, SEEK_END);
        [[maybe_unused]] const int cut = ::ftruncate(fd, std::max<off_t>(size - off_t(left), 0));
    }
    ::close(fd);
}

void TSmallDisk::Free()
{
    QFile::remove(Path() + FillerName);
}
