// The one way the program writes a file of the user's: whole or not at all, through a link to
// the file, with the mode, owner and attributes the file should have.
#include "core/settings/AtomicFile.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/Exception.h"
#include "support/ChildRoles.h"
#include "support/TSmallDisk.h"

namespace
{

unsigned ModeOf(const QString& path)
{
    struct stat status {
    };
    return ::stat(path.toLocal8Bit().constData(), &status) == 0 ? status.st_mode & 0777 : 0;
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct stat StatusOf(const QString& path)
{
    struct stat status {
    };
    ::stat(path.toLocal8Bit().constData(), &status);
    return status;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The files of a folder, hidden ones too.
QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// As if the file had been written an hour ago.
void MakeOld(const QString& path)
{
    const struct timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.toLocal8Bit().constData(), anHourAgo, 0), 0);
}

AnsiString MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return error.Message();
    }
    return "(no error)";
}

} // namespace

TEST(AtomicFileTest, TheUsersFilesKeepTheirModeAndLinksAndOwnFilesAreOwnerOnly)
{
    QTemporaryDir folder;
    const QString shared = folder.filePath("export.csv");
    {
        QFile file(shared);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    ASSERT_TRUE(QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ReadGroup | QFile::ReadOther));
    AtomicFile::Save(shared.toStdString(), "new", AtomicFile::TAccess::Shared);
    EXPECT_EQ(Read(shared), "new");
    EXPECT_EQ(ModeOf(shared), 0644u) << "an export keeps the mode the user gave its file";

    const QString own = folder.filePath("data/history.txt");
    AtomicFile::Save(own.toStdString(), "entries");
    EXPECT_EQ(ModeOf(own), 0600u);
    EXPECT_EQ(ModeOf(folder.filePath("data")), 0700u) << "a folder the program makes";

    // A file the user keeps elsewhere, behind a link: the file is written, the link stays.
    const QString link = folder.filePath("linked.sql");
    ASSERT_TRUE(QFile::link(own, link));
    AtomicFile::Save(link.toStdString(), "through the link");
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), own);
    EXPECT_EQ(Read(own), "through the link");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2)
        << "no temporary file is left";
}

TEST(AtomicFileTest, WhatIsNoRegularFileIsNotReplaced)
{
    EXPECT_EQ(MessageOf([] { AtomicFile::Save("/dev/full", "x", AtomicFile::TAccess::Shared); }),
              "Cannot save \"/dev/full\": it is not a regular file. The file on disk was left as "
              "it was.");
    struct stat status {
    };
    ASSERT_EQ(::stat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    QTemporaryDir folder;
    EXPECT_EQ(MessageOf([&] {
                  AtomicFile::Save(folder.filePath("none/out.csv").toStdString(), "x",
                                   AtomicFile::TAccess::Shared);
              }),
              "Cannot save \"" + folder.filePath("none/out.csv").toStdString() +
                  "\": No such file or directory. The file on disk was left as it was.");
}

// A file the user edits keeps what the user gave it: its mode, its group and every name it has
// (a hard link elsewhere sees the new text); a new one is owner-only.
TEST(AtomicFileTest, AUsersOwnFileKeepsItsModeGroupAndEveryName)
{
    QTemporaryDir folder;
    const QString own = folder.filePath("report.sql");
    Write(own, "select 1");
    ASSERT_EQ(::chmod(own.toLocal8Bit().constData(), 0664), 0);
    const gid_t group = ::geteuid() == 0 ? 4321 : StatusOf(own).st_gid;
    ASSERT_EQ(::chown(own.toLocal8Bit().constData(), uid_t(-1), group), 0);
    AtomicFile::Save(own.toStdString(), "select 2", AtomicFile::TAccess::UsersOwn);
    EXPECT_EQ(Read(own), "select 2");
    EXPECT_EQ(ModeOf(own), 0664u);
    EXPECT_EQ(StatusOf(own).st_gid, group);

    const QString fresh = folder.filePath("fresh.sql");
    AtomicFile::Save(fresh.toStdString(), "new", AtomicFile::TAccess::UsersOwn);
    EXPECT_EQ(ModeOf(fresh), 0600u);

    const QString other = folder.filePath("elsewhere.sql");
    ASSERT_EQ(::link(own.toLocal8Bit().constData(), other.toLocal8Bit().constData()), 0);
    const ino_t inode = StatusOf(own).st_ino;
    for (const QByteArray& text : {QByteArray("select 3 from a_longer_table"), QByteArray("x")}) {
        AtomicFile::Save(own.toStdString(), text, AtomicFile::TAccess::UsersOwn);
        EXPECT_EQ(Read(own), text);
        EXPECT_EQ(Read(other), text) << "the other name sees the new text";
        EXPECT_EQ(StatusOf(own).st_ino, inode);
        EXPECT_EQ(StatusOf(own).st_nlink, 2u);
        EXPECT_EQ(ModeOf(own), 0664u);
    }
    EXPECT_EQ(FilesIn(folder.path()), QStringList({"elsewhere.sql", "fresh.sql", "report.sql"}))
        << "no temporary file is left";
}

// Written in place, a file of several names still stays as it was on a full disk: the space
// is taken before the first byte changes.
TEST(AtomicFileTest, AFileOfSeveralNamesStaysAsItWasOnAFullDisk)
{
    TSmallDisk disk(64);
    QDB_NEED_SMALL_DISK(disk);
    const QString path = disk.Path() + "/linked.sql";
    const QString other = disk.Path() + "/other.sql";
    const QByteArray old(5000, 'o');
    Write(path, old);
    ASSERT_EQ(::link(path.toLocal8Bit().constData(), other.toLocal8Bit().constData()), 0);
    disk.Fill(2048);
    EXPECT_EQ(MessageOf([&] {
                  AtomicFile::Save(path.toStdString(), QByteArray(40000, 'n'),
                                   AtomicFile::TAccess::UsersOwn);
              }),
              "Cannot save \"" + path.toStdString() +
                  "\": No space left on device. The file on disk was left as it was.");
    EXPECT_EQ(Read(path), old);
    EXPECT_EQ(Read(other), old);
    EXPECT_EQ(StatusOf(path).st_nlink, 2u);
    disk.Free();
    AtomicFile::Save(path.toStdString(), QByteArray(40000, 'n'), AtomicFile::TAccess::UsersOwn);
    EXPECT_EQ(Read(other), QByteArray(40000, 'n'));
}

// The second program of the next case: a save of the file it is given, begun and held open
// until the program is told to finish it or is killed.
static const bool saveInFlightRegistered = ChildRoles::Register("save-in-flight", [] {
    AtomicFile file(qEnvironmentVariable("QDB_CHILD_FILE").toStdString());
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(100000, 'n')) != 100000)
        return 1;
    std::printf("writing\n");
    std::fflush(stdout);
    char order[16] = {};
    if (!std::fgets(order, sizeof order, stdin))
        return 1;
    file.Commit();
    return 0;
});

// A save killed half-way leaves a temporary named as this program's; the next start removes it,
// but never the temporary of a save another running program has in flight, nor a file of the
// user's that merely looks like one.
TEST(AtomicFileTest, TemporariesOfKilledSavesGoButOnesInFlightStay)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("big.sql");
    Write(path, "the old text");
    const QString usersOwn = folder.filePath("big.sql.k3x9q");
    Write(usersOwn, "the user's own file");
    MakeOld(usersOwn);
    const auto saving = ChildRoles::Start("save-in-flight", {"QDB_CHILD_FILE=" + path});
    ASSERT_EQ(ChildRoles::ReadLine(*saving), "writing");
    QStringList temporaries = FilesIn(folder.path()).filter(".quendralith-save");
    ASSERT_EQ(temporaries.size(), 1) << FilesIn(folder.path()).join(", ").toStdString();
    const QString temporary = temporaries[0];
    EXPECT_TRUE(temporary.startsWith(".big.sql.")) << temporary.toStdString();
    EXPECT_TRUE(AtomicFile::IsTemporaryName(temporary.toStdString()));
    MakeOld(folder.filePath(temporary)); // a long save, still running

    AtomicFile::RemoveLeftovers(folder.path().toStdString());
    EXPECT_TRUE(FilesIn(folder.path()).contains(temporary)) << "a save in flight keeps its file";

    saving->kill();
    ASSERT_TRUE(saving->waitForFinished(-1));
    // A temporary a moment old may be one whose save has not taken hold of it yet.
    const QString young = folder.filePath(".notes.sql.a1b2c3.quendralith-save");
    Write(young, "just made");
    AtomicFile::RemoveLeftovers(folder.path().toStdString());
    EXPECT_EQ(FilesIn(folder.path()),
              QStringList({".notes.sql.a1b2c3.quendralith-save", "big.sql", "big.sql.k3x9q"}));
    EXPECT_EQ(Read(path), "the old text");
    EXPECT_EQ(Read(usersOwn), "the user's own file");
}

namespace
{

// The extended attributes of a file (its ACL among them), name by name.
std::map<std::string, std::string> AttributesOf(const QString& path)
{
    const QByteArray file = path.toLocal8Bit();
    std::string names(4096, '\0');
    const ssize_t size = ::listxattr(file.constData(), names.data(), names.size());
    std::map<std::string, std::string> attributes;
    for (ssize_t at = 0; at < size; at += ssize_t(std::strlen(names.c_str() + at)) + 1) {
        std::string value(4096, '\0');
        const ssize_t length =
            ::getxattr(file.constData(), names.c_str() + at, value.data(), value.size());
        attributes[names.c_str() + at] = value.substr(0, size_t(std::max<ssize_t>(length, 0)));
    }
    return attributes;
}

// An access ACL as the kernel keeps it: the owner reads and writes, one more user reads, the
// group reads (the mask too), others nothing.
std::string AclGivingUserRead(std::uint32_t user)
{
    struct Entry {
        std::uint16_t Tag, Permissions;
        std::uint32_t Id;
    };
    constexpr std::uint32_t None = ~0u;
    const Entry entries[] = {
        {0x01, 6, None}, {0x02, 4, user}, {0x04, 4, None}, {0x10, 4, None}, {0x20, 0, None}};
    const std::uint32_t version = 2;
    std::string acl(reinterpret_cast<const char*>(&version), sizeof version);
    acl.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return acl;
}

} // namespace

// Saved by root, a file keeps who owns it and what was set on it: another user's file stays
// theirs, with its group, mode, ACL and extended attributes; a settings file of the user's
// stays the user's, owner-only.
TEST(AtomicFileTest, AFileKeepsItsOwnerGroupAclAndAttributes)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can save a file of another user";
    QTemporaryDir folder;
    for (const auto access : {AtomicFile::TAccess::UsersOwn, AtomicFile::TAccess::Shared}) {
        const QString path =
            folder.filePath(access == AtomicFile::TAccess::UsersOwn ? "report.sql" : "export.csv");
        const QByteArray file = path.toLocal8Bit();
        Write(path, "old");
        ASSERT_EQ(::chown(file.constData(), 4321, 4322), 0);
        ASSERT_EQ(::chmod(file.constData(), 0640), 0);
        const std::string note = "the user's own note";
        ASSERT_EQ(::setxattr(file.constData(), "user.origin", note.data(), note.size(), 0), 0)
            << std::strerror(errno);
        const std::string acl = AclGivingUserRead(4323);
        ASSERT_EQ(
            ::setxattr(file.constData(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0)
            << std::strerror(errno);
        const auto attributes = AttributesOf(path);
        ASSERT_EQ(attributes.count("system.posix_acl_access"), 1u);

        AtomicFile::Save(path.toStdString(), "new", access);
        EXPECT_EQ(Read(path), "new");
        EXPECT_EQ(StatusOf(path).st_uid, 4321u);
        EXPECT_EQ(StatusOf(path).st_gid, 4322u);
        EXPECT_EQ(ModeOf(path), 0640u);
        EXPECT_EQ(AttributesOf(path), attributes);
    }
    const QString settings = folder.filePath("settings.json");
    Write(settings, "{}");
    ASSERT_EQ(::chown(settings.toLocal8Bit().constData(), 4321, 4322), 0);
    AtomicFile::Save(settings.toStdString(), "{ }");
    EXPECT_EQ(StatusOf(settings).st_uid, 4321u);
    EXPECT_EQ(ModeOf(settings), 0600u);
    EXPECT_EQ(FilesIn(folder.path()), QStringList({"export.csv", "report.sql", "settings.json"}))
        << "no temporary file is left";
}

// The second program of the next case: a save of the file it is given as a user of no rights
// of its own (nobody), which prints what became of it.
static const bool saveAsNobodyRegistered = ChildRoles::Register("save-as-nobody", [] {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0)
        return 1;
    try {
        AtomicFile::Save(qEnvironmentVariable("QDB_CHILD_FILE").toStdString(), "by nobody",
                         AtomicFile::TAccess::UsersOwn);
        std::printf("saved\n");
    } catch (const Exception& error) {
        std::printf("%s\n", error.Message().c_str());
    }
    return 0;
});

// A user who may write a file another user owns, but may not give a new file that owner,
// writes it in place: the file stays its owner's. One the user may not write stays as it was.
TEST(AtomicFileTest, AFileOfAnotherUserIsWrittenInPlaceOrNotAtAll)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can play another user";
    QTemporaryDir folder;
    ASSERT_EQ(::chmod(folder.path().toLocal8Bit().constData(), 0777), 0);
    const QString path = folder.filePath("shared.sql");
    const QByteArray file = path.toLocal8Bit();
    Write(path, "the owner's text");
    ASSERT_EQ(::chmod(file.constData(), 0666), 0);
    const ino_t inode = StatusOf(path).st_ino;
    const auto save = [&] {
        const auto nobody = ChildRoles::Start("save-as-nobody", {"QDB_CHILD_FILE=" + path});
        const QString answer = ChildRoles::ReadLine(*nobody);
        nobody->waitForFinished(-1);
        return answer.toStdString();
    };
    EXPECT_EQ(save(), "saved");
    EXPECT_EQ(Read(path), "by nobody");
    EXPECT_EQ(StatusOf(path).st_uid, 0u) << "the file stays its owner's";
    EXPECT_EQ(StatusOf(path).st_ino, inode);
    EXPECT_EQ(ModeOf(path), 0666u);

    ASSERT_EQ(::chmod(file.constData(), 0644), 0);
    EXPECT_EQ(save(), "Cannot save \"" + path.toStdString() +
                          "\": Permission denied. The file on disk was left as it was.");
    EXPECT_EQ(Read(path), "by nobody");
    EXPECT_EQ(FilesIn(folder.path()), QStringList({"shared.sql"})) << "no temporary file is left";
}
