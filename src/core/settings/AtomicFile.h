#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

#include <QByteArray>
#include <QIODevice>

#include "core/AnsiString.h"

// A file of the user's written whole or not at all. What is written goes to a temporary file
// beside the target; Commit flushes it to the disk, checks every step and only then renames it
// over the old file, so a reader (or the next start after a crash) finds the old file or the
// new one, never a part. On any failure the old file stays as it was and the temporary goes.
// A target that is a link to a file is written through the link. The temporary is hidden and
// named as this program's (".name.<random>.quendralith-save"), held while it is written:
// what a killed save left behind is removed at the next start (RemoveLeftovers).
class AtomicFile : public QIODevice
{
  public:
    enum class TAccess {
        OwnerOnly, // settings, logins, history: they may hold passwords
        // Files the user edits (editor tabs): one that exists keeps its owner, group, mode,
        // ACL and extended attributes, and every name it has; a new one is owner-only. A file
        // with more than one name (hard links), or whose owner, group or attributes a new file
        // cannot be given (a file of another user, a group the user is not in), is rewritten
        // in place, the space reserved first: a full disk still leaves it as it was, a program
        // killed while it writes may leave it cut.
        UsersOwn,
        // Exports and pictures: an existing file is kept as UsersOwn keeps it; a new one gets
        // the usual mode of new files.
        Shared
    };

    explicit AtomicFile(const std::filesystem::path& target, TAccess access = TAccess::OwnerOnly);
    ~AtomicFile() override; // an uncommitted temporary is removed

    // Opens the temporary file (WriteOnly is the only mode); false with errorString() set.
    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }
    // Makes what was written the file. Raises Exception naming the file and the reason.
    void Commit();

    const std::filesystem::path& Target() const { return target_; }
    // Whether a step has failed (Commit will raise).
    bool Failed() const { return !failure_.empty(); }

    // Writes data as the whole content of path. Raises Exception naming the file and why.
    static void Save(const std::filesystem::path& path, const QByteArray& data,
                     TAccess access = TAccess::OwnerOnly);
    // Makes a folder of the program's own, owner-only, with the folders above it; true when
    // it is there.
    static bool MakeFolder(const std::filesystem::path& folder);
    // The message of a failed save: the file, the reason, and that the file stayed as it was.
    static AnsiString FailureText(const std::filesystem::path& path, const AnsiString& reason);
    // Removes from folder the temporaries that saves of this program left when they were
    // killed: never one a running save still holds, nor one made a moment ago.
    static void RemoveLeftovers(const std::filesystem::path& folder);
    static bool IsTemporaryName(const AnsiString& fileName);

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

  private:
    // Starts writing what was written so far to the disk, without waiting for it, every few
    // megabytes: a large file's Commit then waits for its last part only.
    void HandToDisk();
    // Notes the first failure's reason (errno's text when none is given) and drops the
    // temporary; false, for the caller to return.
    bool Fail(const AnsiString& reason = {});
    void RemoveTemporary();
    bool OpenTemporary();
    // Gives the temporary the mode an owner-only or new file has (and an owner-only file's
    // owner).
    bool SetAccess();
    // Gives the temporary the owner, group, mode, ACL and extended attributes of the file it
    // replaces; false when one of them cannot be given.
    bool TakesOverOwnership();
    // A file the user keeps under several names is written in place: they all keep it.
    bool WritesInPlace() const;
    void CommitInPlace();

    std::filesystem::path target_;
    TAccess access_;
    AnsiString temporary_;
    int fd_ = -1;
    // The file written, when there is one already.
    std::optional<struct stat> existing_;
    bool inPlace_ = false;
    QByteArray inPlaceText_;
    // Bytes written, and how many of them the disk has been asked to take already.
    std::uint64_t written_ = 0;
    std::uint64_t handedToDisk_ = 0;
    AnsiString failure_;
};
