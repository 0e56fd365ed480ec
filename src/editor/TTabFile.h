#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>

#include <QString>

#include "core/AnsiString.h"
#include "core/settings/AtomicFile.h"
#include "core/settings/TFileLock.h"
#include "core/text/TTextEncoder.h"
#include "core/text/TTextFile.h"
#include "core/text/TTextReader.h"

class QFile;

// The file behind one tab of the SQL editor: kept from other running programs by a lock beside
// it and on it (under every name it has), read in its own encoding and written back in it
// (byte-order mark and line ends too), whole or not at all, keeping its owner, mode,
// attributes and its other names (a new file is owner-only). Its text passes as UTF-8, the
// editor's own, a part at a time: a file of hundreds of megabytes is never copied whole. A file
// that could not be read exactly is only written when the user says so. It notes the file as
// it read or wrote it last, so that a change another program made since is noticed.
class TTabFile
{
  public:
    class TReading;
    class TWriting;

    explicit TTabFile(AnsiString path);
    ~TTabFile();

    const AnsiString& Path() const { return path_; }
    // Takes the file for this program; false when another running program holds it.
    bool Take();
    // Moves to another path, taking it first; false (and no move) when another running program
    // holds it. The text keeps its format.
    bool MoveTo(const AnsiString& path);

    bool Exists() const;
    // Whether another program has changed (or made) the file since this one read or wrote it
    // last; a file removed meanwhile is no change. Never while a write of this one runs.
    bool ChangedOnDisk() const;
    // Whether it has changed since the user was last told (TellChange), too.
    bool ChangedSinceTold() const;
    // The user knows of the file as it is now.
    void TellChange();
    // Reads the file's text a part at a time (TReading); none when there is no file. Raises
    // Exception when it cannot be opened.
    std::unique_ptr<TReading> Read();
    // Whether the text was read exactly as the file holds it (else it is written back only when
    // the user saves it).
    bool Exact() const { return exact_; }
    const TTextFile::TFormat& Format() const { return format_; }
    // Whether the file holds this (UTF-8) text, as this program read or wrote it last and in its
    // format: a text changed and changed back is the file's still. Compared a part at a time
    // with the file, never copied whole; false at once when the sizes tell them apart, for a
    // file another program changed and for one not read exactly.
    bool Holds(std::string_view text) const;
    // Whether the file's encoding has a code for every character of the (UTF-8) text.
    bool CanHold(std::string_view text) const;
    // From now on the file is written in UTF-8 (the user agreed, for text its own encoding
    // cannot hold).
    void UseUtf8();
    // Writes the (UTF-8) text as the file's whole content a part at a time (TWriting). Raises
    // Exception naming the file and the reason, with the file on disk as it was.
    std::unique_ptr<TWriting> Write();
    // Writes text as Write does, on a thread of its own, so that the disk's flush does not hold
    // up the caller; text the encoding has no code for is refused at once. FinishWrite waits for
    // it and raises what Write would have raised.
    void BeginWrite(QByteArray text);
    // Nothing begun: returns at once.
    void FinishWrite();

  private:
    // What tells one state of a file from another without reading it.
    struct TStamp {
        bool Exists = false;
        dev_t Device = 0;
        ino_t Inode = 0;
        off_t Size = 0;
        long long ModifiedNs = 0;
        bool operator==(const TStamp&) const = default;
    };
    static TStamp StampOf(const struct stat& status);
    TStamp StampNow() const;
    // The file as it is now is the one this program read or wrote.
    void NoteWritten();
    [[noreturn]] void CannotHold() const;
    void SettleWrite();

    AnsiString path_;
    std::unique_ptr<TFileLock> lock_;
    TTextFile::TFormat format_;
    bool exact_ = true;
    std::future<void> writing_;
    // A write a part at a time runs.
    bool writingParts_ = false;
    // The file as this program read or wrote it last, and as the user was last told of it.
    TStamp stamp_;
    TStamp told_;
};

// The file's text read a part at a time as UTF-8 (TTextReader's parts); once the last part has
// been given, the file's format, exactness and state on disk are the tab file's. One given up
// before its end leaves the tab file as it was.
class TTabFile::TReading
{
  public:
    TReading(TTabFile& file, std::unique_ptr<QFile> opened);
    ~TReading();
    std::optional<TTextReader::TPart> Next();
    double Share() const { return reader_->Share(); }

  private:
    TTabFile& file_;
    std::unique_ptr<QFile> opened_;
    std::unique_ptr<TTextReader> reader_;
    TStamp stamp_;
};

// The file written a part at a time from UTF-8 text, each part ending on a whole character:
// Finish makes it the file; given up before, the file stays as it was. Add raises Exception
// naming the file and the reason.
class TTabFile::TWriting
{
  public:
    explicit TWriting(TTabFile& file);
    ~TWriting();
    void Add(std::string_view text);
    void Finish();

  private:
    TTabFile& file_;
    std::unique_ptr<AtomicFile> atomic_;
    TTextEncoder encoder_;
};
