#pragma once

#include <QString>
#include <QTemporaryDir>

// A small file system of a test's own (tmpfs), so that the test can fill it up without
// touching the machine's disks or another test's. Mounting one needs root (the test command
// runs as root on CI); elsewhere the test is skipped and says why.
class TSmallDisk
{
  public:
    explicit TSmallDisk(int kilobytes = 256);
    ~TSmallDisk();
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    QString WhyNot() const { return whyNot_; }
    QString Path() const { return folder_.path(); }

    // Takes all the space that is left with a file of its own (after leaving `left` bytes),
    // and gives it back.
    void Fill(qint64 left = 0);
    void Free();

  private:
    QTemporaryDir folder_;
    bool mounted_ = false;
    QString whyNot_;
};

// At the top of a test that needs a small disk.
#define QDB_NEED_SMALL_DISK(disk)                                                                  \
    if (!(disk).Mounted())                                                                         \
    GTEST_SKIP() << (disk).WhyNot().toStdString()
