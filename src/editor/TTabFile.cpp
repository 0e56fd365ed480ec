#include "editor/TTabFile.h"

#include <sys/stat.h>
#include <utility>

#include <QFile>

#include "core/Exception.h"
#include "core/settings/AtomicFile.h"

TTabFile::TTabFile(AnsiString path) : path_(std::move(path)), stamp_(StampNow()), told_(stamp_) {}

TTabFile::TStamp TTabFile::StampOf(const struct stat& status)
{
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
    if (writing_.valid())
        return false;
    const TStamp now = StampNow();
    return now.Exists && now != stamp_;
}

bool TTabFile::ChangedSinceTold() const
{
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

std::optional<QString> TTabFile::Read()
{
    QFile file(QString::fromStdString(path_));
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw Exception("Cannot open file \"" + path_ + "\": " + file.errorString().toStdString());
    // Noted before reading: a change made while it is read shows as one at the next save.
    struct stat status {
    };
    stamp_ = told_ = ::fstat(file.handle(), &status) == 0 ? StampOf(status) : TStamp{};
    TTextFile text = TTextFile::Decode(file.readAll());
    format_ = text.Format;
    exact_ = text.Exact;
    return std::move(text.Text);
}

bool TTabFile::CanHold(const QString& text) const
{
    return TTextFile::Encode(text, format_).has_value();
}

void TTabFile::UseUtf8()
{
    format_.Encoding = TTextFile::TEncoding::Utf8;
    format_.ByteOrderMark = false;
}

void TTabFile::Write(const QString& text)
{
    SettleWrite();
    AtomicFile::Save(path_, Encoded(text), AtomicFile::TAccess::UsersOwn);
    exact_ = true;
    NoteWritten();
}

void TTabFile::BeginWrite(const QString& text)
{
    SettleWrite();
    writing_ = std::async(std::launch::async, [path = path_, bytes = Encoded(text)] {
        AtomicFile::Save(path, bytes, AtomicFile::TAccess::UsersOwn);
    });
}

void TTabFile::FinishWrite()
{
    if (!writing_.valid())
        return;
    std::exchange(writing_, {}).get();
    exact_ = true;
    NoteWritten();
}

void TTabFile::NoteWritten()
{
    stamp_ = told_ = StampNow();
    // A save puts a new file in the old one's place: the lock goes with the name to it.
    if (lock_)
        lock_->FileReplaced();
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

QByteArray TTabFile::Encoded(const QString& text) const
{
    const std::optional<QByteArray> bytes = TTextFile::Encode(text, format_);
    if (!bytes)
        throw Exception(AtomicFile::FailureText(
            path_, "the text holds characters " +
                       TTextFile::NameOf(format_.Encoding).toStdString() + " has no code for"));
    return *bytes;
}
