// The one way the program writes a file of the user's: whole or not at all, through a link to
// the file, with the mode the file should have.
#include "core/settings/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Exception.h"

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
