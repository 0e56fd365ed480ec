/*
 * Tracks one file shown in an editor tab: its identity on disk (device, inode, size, modification
 * time), the lock held on it, the text format found when it was read, and writes of new text. A
 * read goes through TReading, whose end records the format and the stamp. A write goes either in
 * parts through TWriting or whole on a worker thread through BeginWrite, and a write that succeeds
 * is noted by NoteWritten, so it never shows as a change on disk. A pending background write is
 * settled before any new write or move, and change checks answer false while a write is under way.
 */
#include "editor/TTabFile.h"

#include <sys/stat.h>
#include <utility>

#include <QFile>

#include "core/Exception.h"
#include "core/settings/AtomicFile.h"
#include "core/text/TUtf8.h"

TTabFile::TTabFile(AnsiString path) : path_(std::move(path)), stamp_(StampNow()), told_(stamp_) {}

TTabFile::~TTabFile() = default;

TTabFile::TStamp TTabFile::StampOf(const struct stat& status)
{
    // Device and inode tell a file replaced under the same name apart from one written in place;
    // the time is kept in nanoseconds.
    return {true, status.st_dev, status.st_ino, status.st_size,
            status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec};
}

TTabFile::TStamp TTabFile::StampNow() const
{
    struct stat status {
    };
    return ::stat(path_.c_str(), &status) == 0 ? StampOf(status) : TStamp{};
}

bool TTabFile::ChangedOnDisk() const
{
    // While this object writes, its own write would look like a change. A file that is gone counts
    // as no change either.
    if (writing_.valid() || writingParts_)
        return false;
    const TStamp now = StampNow();
    return now.Exists && now != stamp_;
}

bool TTabFile::ChangedSinceTold() const
{
    // A change the user was told of through TellChange is not reported again until the file
    // changes once more.
    return ChangedOnDisk() && StampNow() != told_;
}

void TTabFile::TellChange()
{
    told_ = StampNow();
}

bool TTabFile::Take()
{
    if (!lock_)
        lock_ = std::make_unique<TFileLock>(path_);
    return lock_->Take();
}

bool TTabFile::MoveTo(const AnsiString& path)
{
    SettleWrite();
    auto lock = std::make_unique<TFileLock>(path);
    // The new lock is taken before anything changes, so a refused lock leaves the old path and
    // lock in place.
    if (!lock->Take())
        return false;
    lock_ = std::move(lock);
    path_ = path;
    // Whatever is at the new path now, the user chose to write over it.
    stamp_ = told_ = StampNow();
    return true;
}

bool TTabFile::Exists() const
{
    return QFile::exists(QString::fromStdString(path_));
}

namespace
{

// The bytes a write hands on at a time.
constexpr std::size_t PartBytes = 4 * 1024 * 1024;

// Writes the part in the encoder's format; false when the format has no code for a character.
bool EncodeInto(AtomicFile& file, TTextEncoder& encoder, std::string_view part)
{
    const std::optional<QByteArray> bytes = encoder.Encode(part);
    if (!bytes)
        return false;
    file.write(*bytes);
    return true;
}

} // namespace

std::unique_ptr<TTabFile::TReading> TTabFile::Read()
{
    auto file = std::make_unique<QFile>(QString::fromStdString(path_));
    // A missing file gives null; a file that exists but cannot be opened throws.
    if (!file->exists())
        return nullptr;
    if (!file->open(QIODevice::ReadOnly))
        throw Exception("Cannot open file \"" + path_ + "\": " + file->errorString().toStdString());
    return std::make_unique<TReading>(*this, std::move(file));
}

TTabFile::TReading::TReading(TTabFile& file, std::unique_ptr<QFile> opened)
    : file_(file), opened_(std::move(opened)), reader_(std::make_unique<TTextReader>(*opened_))
{
    // Noted before reading: a change made while it is read shows as one at the next save.
    struct stat status {
    };
    stamp_ = ::fstat(opened_->handle(), &status) == 0 ? StampOf(status) : TStamp{};
}

TTabFile::TReading::~TReading() = default;

std::optional<TTextReader::TPart> TTabFile::TReading::Next()
{
    std::optional<TTextReader::TPart> part = reader_->Next();
    // Only the end of the read records the format and the stamp; a read left unfinished changes
    // none of them.
    if (!part) {
        file_.format_ = reader_->Format();
        file_.exact_ = reader_->Exact();
        file_.stamp_ = file_.told_ = stamp_;
    }
    return part;
}

bool TTabFile::Holds(std::string_view text) const
{
    // Compares only against a file whose text is known exactly (read so, or written here),
    // unchanged since, with no write under way.
    if (!exact_ || writing_.valid() || writingParts_ || !stamp_.Exists || StampNow() != stamp_)
        return false;
    QFile file(QString::fromStdString(path_));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    TTextEncoder encoder(format_);
    const QByteArray start = encoder.Start();
    // In UTF-8 the sizes tell most changes apart before a byte is read.
    if (format_.Encoding == TTextFile::TEncoding::Utf8 &&
        file.size() != start.size() + qint64(text.size()))
        return false;
    const auto next = [&file](const QByteArray& bytes) { return file.read(bytes.size()) == bytes; };
    if (!next(start))
        return false;
    while (!text.empty()) {
        // Encodes and compares in parts of at most PartBytes, cut at whole characters, and the
        // file must end where the text does.
        const std::size_t part = TUtf8::WholeCharacters(text, PartBytes);
        const std::optional<QByteArray> bytes = encoder.Encode(text.substr(0, part));
        if (!bytes || !next(*bytes))
            return false;
        text.remove_prefix(part);
    }
    return file.atEnd();
}

bool TTabFile::CanHold(std::string_view text) const
{
    return TTextEncoder::CanHold(format_, text);
}

void TTabFile::UseUtf8()
{
    format_.Encoding = TTextFile::TEncoding::Utf8;
    format_.ByteOrderMark = false;
}

std::unique_ptr<TTabFile::TWriting> TTabFile::Write()
{
    SettleWrite();
    return std::make_unique<TWriting>(*this);
}

TTabFile::TWriting::TWriting(TTabFile& file)
    : file_(file), atomic_(std::make_unique<AtomicFile>(file.path_, AtomicFile::TAccess::UsersOwn)),
      encoder_(file.format_)
{
    file_.writingParts_ = true;
    if (atomic_->open(QIODevice::WriteOnly))
        atomic_->write(encoder_.Start());
}

TTabFile::TWriting::~TWriting()
{
    file_.writingParts_ = false;
}

void TTabFile::TWriting::Add(std::string_view text)
{
    // CannotHold always throws, so a part that cannot be encoded ends the write.
    if (!EncodeInto(*atomic_, encoder_, text))
        file_.CannotHold();
    // A write that failed (a full disk) stops here, the old file left as it was.
    if (atomic_->Failed())
        atomic_->Commit();
}

void TTabFile::TWriting::Finish()
{
    atomic_->Commit();
    file_.NoteWritten();
}

void TTabFile::NoteWritten()
{
    // The file now holds exactly the text written, and the new stamp keeps this write from
    // counting as a change.
    exact_ = true;
    stamp_ = told_ = StampNow();
    // A save puts a new file in the old one's place: the lock goes with the name to it.
    if (lock_)
        lock_->FileReplaced();
}

void TTabFile::BeginWrite(QByteArray text)
{
    SettleWrite();
    // Whether the format can hold the text is checked on the caller's thread, so that failure
    // throws here before any worker starts.
    if (!CanHold(std::string_view(text.constData(), std::size_t(text.size()))))
        CannotHold();
    // The worker gets its own copies of the path, format and text and touches no member; an
    // exception it throws is kept in the future.
    writing_ =
        std::async(std::launch::async, [path = path_, format = format_, text = std::move(text)] {
            AtomicFile file(path, AtomicFile::TAccess::UsersOwn);
            TTextEncoder encoder(format);
            if (file.open(QIODevice::WriteOnly))
                file.write(encoder.Start());
            std::string_view rest(text.constData(), std::size_t(text.size()));
            while (!rest.empty() && !file.Failed()) {
                const std::size_t part = TUtf8::WholeCharacters(rest, PartBytes);
                EncodeInto(file, encoder, rest.substr(0, part));
                rest.remove_prefix(part);
            }
            file.Commit();
        });
}

void TTabFile::FinishWrite()
{
    if (!writing_.valid())
        return;
    // writing_ is emptied before get, so a write whose exception get rethrows is no longer
    // pending, and NoteWritten runs only after success.
    std::exchange(writing_, {}).get();
    NoteWritten();
}

void TTabFile::SettleWrite()
{
    if (!writing_.valid())
        return;
    try {
        std::exchange(writing_, {}).get();
        NoteWritten();
    } catch (...) {
        // The newer text is written next: a failure of the older write no longer matters.
    }
}

void TTabFile::CannotHold() const
{
    throw Exception(AtomicFile::FailureText(
        path_, "the text holds characters " + TTextFile::NameOf(format_.Encoding).toStdString() +
                   " has no code for"));
}
