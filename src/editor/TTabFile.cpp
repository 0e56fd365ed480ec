#include "editor/TTabFile.h"

#include <QFile>

#include "core/Exception.h"
#include "core/settings/AtomicFile.h"

TTabFile::TTabFile(AnsiString path) : path_(std::move(path)) {}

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
    writing_.get();
    exact_ = true;
}

void TTabFile::SettleWrite()
{
    // The newer text is written next: a failure of the older write no longer matters.
    if (writing_.valid())
        writing_.wait();
    writing_ = {};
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
