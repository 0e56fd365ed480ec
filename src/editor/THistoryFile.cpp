#include "editor/THistoryFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>

#include "core/Exception.h"
#include "core/settings/AtomicFile.h"
#include "core/settings/TPreferences.h"
#include "core/text/DateTimeNumbers.h"

namespace
{

// The last day a time stamp can name (31 December 9999).
constexpr double LastDay = 2958465.99999;

// What this program knows of a history file since it last wrote it, so that counting its
// entries reads only what others appended since.
struct TKnown {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    std::size_t Entries = 0;
};

std::map<AnsiString, TKnown>& KnownFiles()
{
    static std::map<AnsiString, TKnown> files;
    return files;
}

AnsiString ErrnoText()
{
    return std::strerror(errno);
}

QByteArray ReadRange(int fd, off_t from, off_t to)
{
    QByteArray bytes(qsizetype(to - from), '\0');
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), from + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

} // namespace

// The history file opened for appending and locked against the other programs that write it;
// a file replaced by another program meanwhile is opened again.
class THistoryFile::TLockedFile
{
  public:
    explicit TLockedFile(const AnsiString& path) : path_(path)
    {
        AtomicFile::MakeFolder(std::filesystem::path(path).parent_path());
        for (;;) {
            fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            if (fd_ < 0)
                throw Exception(AtomicFile::FailureText(path, ErrnoText()));
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
            struct stat opened {
            }, named{};
            if (::fstat(fd_, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
                opened.st_ino == named.st_ino && opened.st_dev == named.st_dev) {
                status_ = opened;
                return;
            }
            ::close(fd_);
        }
    }
    ~TLockedFile() { ::close(fd_); }

    off_t Size() const { return status_.st_size; }
    QByteArray Read(off_t from) const { return ReadRange(fd_, from, Size()); }

    // Appends text whole; on any failure the file is cut back to what it was.
    void Append(const AnsiString& text)
    {
        const char* data = text.data();
        std::size_t left = text.size();
        AnsiString failure;
        while (left > 0 && failure.empty()) {
            const ssize_t written = ::write(fd_, data, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                failure = written == 0 ? "nothing could be written" : ErrnoText();
            else {
                data += written;
                left -= std::size_t(written);
            }
        }
        if (failure.empty() && ::fdatasync(fd_) != 0 && errno != EINVAL)
            failure = ErrnoText();
        if (failure.empty()) {
            status_.st_size += off_t(text.size());
            return;
        }
        if (::ftruncate(fd_, Size()) != 0 && errno != EINVAL)
            throw Exception("Cannot save \"" + path_ + "\": " + failure +
                            ". Its last entry may be incomplete.");
        throw Exception(AtomicFile::FailureText(path_, failure));
    }

    // Whether the last line ends: an entry cut short by a killed program must not run into the
    // next one.
    bool EndsWithLineEnd() const
    {
        return Size() == 0 || ReadRange(fd_, Size() - 1, Size()) == "\n";
    }

    TKnown Known(std::size_t entries) const
    {
        return {status_.st_dev, status_.st_ino, status_.st_size, entries};
    }
    bool IsSameFile(const TKnown& known) const
    {
        return known.Device == status_.st_dev && known.Inode == status_.st_ino &&
               known.Size <= status_.st_size;
    }

  private:
    AnsiString path_;
    int fd_ = -1;
    struct stat status_ {
    };
};

THistoryFile::THistoryFile(AnsiString path) : path_(std::move(path)) {}

AnsiString THistoryFile::DefaultPath()
{
    return TPreferences::Instance()->UserFolder + "history.txt";
}

AnsiString THistoryFile::ConnectionCaption(const AnsiString& user, const AnsiString& server,
                                           const AnsiString& database)
{
    return user + "@" + server + (database.empty() ? "" : "/" + database);
}

AnsiString THistoryFile::StoredStatement(const AnsiString& statement)
{
    if (statement.size() <= StoredStatementBytes)
        return statement;
    std::size_t end = StoredStatementBytes;
    while (end > 0 && (static_cast<unsigned char>(statement[end]) & 0xC0) == 0x80)
        --end; // not inside a UTF-8 character
    return statement.substr(0, end) + "\n-- (cut here: the statement had " +
           std::to_string(statement.size()) + " bytes)";
}

AnsiString THistoryFile::OneLine(const AnsiString& statement)
{
    AnsiString line;
    line.reserve(statement.size());
    for (const char c : statement) {
        if (c == '\\')
            line += "\\\\";
        else if (c == '\r')
            line += "\\r";
        else if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    return line;
}

AnsiString THistoryFile::FromOneLine(const AnsiString& line)
{
    AnsiString text;
    text.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 == line.size()) {
            text += line[i];
            continue;
        }
        const char next = line[++i];
        text += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return text;
}

AnsiString THistoryFile::EntryText(const TEntry& entry)
{
    return DateTimeNumbers::FormatGeneral(entry.Time).toStdString() + "\r\n" + entry.Database +
           "\r\n" + OneLine(entry.Statement) + "\r\n";
}

std::vector<THistoryFile::TEntry> THistoryFile::Parse(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    // The line end after the last line starts no line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    const auto timeAt = [&lines](qsizetype at) -> std::optional<double> {
        const auto time = DateTimeNumbers::ParseNumber(QString::fromLatin1(lines[at]).trimmed());
        return time && *time > 0 && *time <= LastDay ? time : std::nullopt;
    };
    // An entry is a time stamp and two lines that are none. After a line that starts no entry,
    // the next line is tried: a line lost or cut costs only its own entry. (A statement that
    // is nothing but a number is not read back: no server runs one.)
    std::vector<TEntry> entries;
    for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
        const std::optional<double> time = timeAt(i);
        if (!time || timeAt(i + 1) || timeAt(i + 2))
            continue;
        entries.push_back(
            {*time, lines[i + 1].trimmed().toStdString(), FromOneLine(lines[i + 2].toStdString())});
        i += 2;
    }
    return entries;
}

std::vector<THistoryFile::TEntry> THistoryFile::Entries() const
{
    QFile file(QString::fromStdString(path_));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<TEntry> entries = Parse(file.readAll());
    // Appended oldest first; a file written newest first by an older version reads right too.
    std::reverse(entries.begin(), entries.end());
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TEntry& a, const TEntry& b) { return a.Time > b.Time; });
    return entries;
}

void THistoryFile::Add(const TEntry& entry, int maxEntries) const
{
    TLockedFile file(path_);
    TKnown& known = KnownFiles()[path_];
    // Only what others appended since this program last wrote is read to count the entries.
    const off_t countedUpTo = file.IsSameFile(known) ? known.Size : 0;
    const std::size_t counted =
        (countedUpTo > 0 ? known.Entries : 0) + Parse(file.Read(countedUpTo)).size();
    TEntry stored = entry;
    stored.Statement = StoredStatement(entry.Statement);
    file.Append((file.EndsWithLineEnd() ? "" : "\r\n") + EntryText(stored));
    known = file.Known(counted + 1);
    if (known.Entries < 2 * std::size_t(std::max(maxEntries, 1)))
        return;
    std::vector<TEntry> entries = Parse(file.Read(0));
    entries.erase(entries.begin(),
                  entries.end() - std::min<std::ptrdiff_t>(std::ptrdiff_t(entries.size()),
                                                           std::max(maxEntries, 0)));
    Rewrite(entries);
}

void THistoryFile::Remove(const TEntry& entry) const
{
    TLockedFile file(path_);
    std::vector<TEntry> entries = Parse(file.Read(0));
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->Time == entry.Time && it->Statement == entry.Statement) {
            entries.erase(it);
            Rewrite(entries);
            return;
        }
}

// Run while the old file is locked: the new one replaces it whole, and a program waiting to
// append opens the new one.
void THistoryFile::Rewrite(const std::vector<TEntry>& entries) const
{
    AnsiString text;
    for (const TEntry& entry : entries)
        text += EntryText(entry);
    AtomicFile::Save(path_, QByteArray::fromStdString(text));
    KnownFiles().erase(path_);
}
