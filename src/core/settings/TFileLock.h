#pragma once

#include "core/AnsiString.h"

// Keeps a file of the user's to the one running program that holds it: a lock file beside it
// (path + ".lock") names the holding process, so a second program on the same folder leaves
// the file alone. A file reached through a link is locked beside the file itself, so that the
// link and its target are one file to every program; and the file itself is locked too, so
// that a second name of it (a hard link) is the same file to every program. A program that
// dies leaves a lock the next one takes over. Where no lock can be made (a read-only folder)
// the file is held without one.
class TFileLock
{
  public:
    explicit TFileLock(AnsiString path);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // Takes the lock; false when another running program holds the file. Holders in this
    // program share one lock, released with the last of them.
    bool Take();
    const AnsiString& Path() const { return path_; }
    // The file at the path is a new one (a save put it there, or made it): the lock moves to it.
    void FileReplaced();

    // Whether another running program holds path (this program's own locks do not count).
    static bool HeldElsewhere(const AnsiString& path);
    // The file path names, links followed, as far as it exists.
    static AnsiString RealPath(const AnsiString& path);
    // Whether both paths name one existing file, by whatever names.
    static bool SameFile(const AnsiString& path, const AnsiString& other);

  private:
    AnsiString path_;
    AnsiString realPath_;
    bool held_ = false;
};
