#include "core/settings/TSettingsStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringDecoder>
#include <QtDebug>

#include "core/Exception.h"
#include "core/TScopeExit.h"
#include "core/settings/AtomicFile.h"
#include "core/settings/ESettingsNotSaved.h"
#include "core/settings/SettingsNotices.h"
#include "core/settings/SettingsSalvage.h"
#include "core/settings/TConfig.h"
#include "core/settings/TSettingsLock.h"

namespace
{

// The registry's rule: names are equal whatever their letter case. Names in ASCII, nearly all,
// are compared as they are; Qt folds the case of the others.
struct NameLess {
    bool operator()(const AnsiString& a, const AnsiString& b) const
    {
        const auto folded = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            const unsigned char x = a[i], y = b[i];
            if (x >= 0x80 || y >= 0x80)
                return QString::compare(QString::fromUtf8(a), QString::fromUtf8(b),
                                        Qt::CaseInsensitive) < 0;
            if (folded(x) != folded(y))
                return folded(x) < folded(y);
        }
        return a.size() < b.size();
    }
};

std::vector<AnsiString> SplitKeyPath(const AnsiString& path)
{
    std::vector<AnsiString> names;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == AnsiString::npos)
            end = path.size();
        if (end > start)
            names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// The name itself when free, else the first free one with a number after it.
AnsiString FreeNameBeside(const AnsiString& wanted)
{
    AnsiString name = wanted;
    std::error_code error;
    for (int number = 2; std::filesystem::exists(std::filesystem::symlink_status(name, error));
         ++number)
        name = wanted + "." + std::to_string(number);
    return name;
}

AnsiString Quoted(const AnsiString& text, const AnsiString& name)
{
    return text + " '" + name + "'";
}

[[noreturn]] void RaiseInvalidType(const AnsiString& name)
{
    throw Exception("Invalid data type for '" + name + "'");
}

// With a reason the file could not be saved; without one no key was open.
[[noreturn]] void RaiseFailedToSet(const AnsiString& name, const AnsiString& reason = {})
{
    const AnsiString message = "Failed to set data for '" + name + "'";
    if (reason.empty())
        throw Exception(message);
    throw ESettingsNotSaved(message + ": " + reason);
}

// Texts are bytes (a scrambled password is no UTF-8); those that are not valid UTF-8 are
// kept in the file as base64 so that they come back byte for byte.
QString TextOf(const AnsiString& bytes, bool& exact)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder(QByteArray::fromStdString(bytes));
    exact = !decoder.hasError() && text.toUtf8().toStdString() == bytes;
    return text;
}

// A section as the notices name it: below the program's own key, as the windows name it.
AnsiString ShownPath(const AnsiString& path)
{
    const AnsiString own = AnsiString("Software\\") + TConfig::ApplicationTitle + "\\";
    if (path.compare(0, own.size(), own) == 0)
        return path.substr(own.size());
    return path.empty() ? "\\" : path;
}

AnsiString SectionLabel(const AnsiString& path)
{
    return "The settings section \"" + ShownPath(path) + "\"";
}

// What a hand edit put where the program keeps something else.
AnsiString KindOf(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return "a text";
    case QJsonValue::Double:
    case QJsonValue::Bool:
        return "a number";
    case QJsonValue::Array:
        return "a list";
    case QJsonValue::Object:
        return "a section";
    default:
        return "nothing";
    }
}

QJsonObject InOrder(const std::map<QString, QJsonValue>& members)
{
    QJsonObject json;
    for (const auto& [name, value] : members)
        json.insert(name, value);
    return json;
}

// Larger than any file of settings and logins a person keeps: every change writes the whole
// file and waits for the disk, which for a file this size takes a few tenths of a second.
constexpr qint64 LargestFile = 8 << 20;

// The file's text, or why it is no settings file to read; neither when there is no file.
struct TFileText {
    std::optional<QByteArray> Text;
    AnsiString Unusable;
};

AnsiString WhatItIs(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a folder";
    if (S_ISFIFO(mode))
        return "it is a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device";
    return "it is not a regular file";
}

AnsiString CannotRead()
{
    return AnsiString("it cannot be read (") + std::strerror(errno) + ")";
}

AnsiString TooLarge()
{
    return "it is larger than " + std::to_string(LargestFile >> 20) +
           " MB, too large to be written at every change";
}

// Nothing here waits for a writer (a named pipe) or reads without end (a device): only a
// regular file is read, and no more of it than a settings file can hold.
TFileText ReadSettingsFile(const AnsiString& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {std::nullopt, errno == ENOENT ? AnsiString() : CannotRead()};
    const TScopeExit closing([fd] { ::close(fd); });
    struct stat status {
    };
    if (::fstat(fd, &status) != 0)
        return {std::nullopt, CannotRead()};
    if (!S_ISREG(status.st_mode))
        return {std::nullopt, WhatItIs(status.st_mode)};
    if (status.st_size > LargestFile)
        return {std::nullopt, TooLarge()};
    // One byte more than the file held tells one that grew meanwhile: it gets room for more.
    QByteArray text(qsizetype(status.st_size) + 1, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        const ssize_t got = ::read(fd, text.data() + done, size_t(text.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {std::nullopt, CannotRead()};
        if (got == 0)
            break;
        done += got;
        if (done > LargestFile)
            return {std::nullopt, TooLarge()};
        if (done == text.size())
            text.resize(std::min<qsizetype>(text.size() * 2, LargestFile + 1));
    }
    text.truncate(done);
    return {std::move(text), {}};
}

} // namespace

struct TSettingsStore::Value {
    bool IsInteger = false;
    int Integer = 0;
    AnsiString Text;
    bool operator==(const Value&) const = default;
};

struct TSettingsStore::Key {
    std::map<AnsiString, Value, NameLess> Values;
    std::map<AnsiString, Key, NameLess> Keys;
};

struct TSettingsStore::BatchMark {
    Key Root;
    bool Changed = false;
    AnsiString FirstChange;
};

QJsonObject TSettingsStore::ToJson(const Key& key)
{
    // Gathered first in the order a JSON object keeps its members (case counts there): each then
    // goes at the end, where the store's order would put most members of a large key in the
    // middle, moving the rest at every one.
    std::map<QString, QJsonValue> values;
    for (const auto& [name, value] : key.Values) {
        bool exact = false;
        const QString text = TextOf(value.Text, exact);
        if (value.IsInteger)
            values[QString::fromUtf8(name)] = value.Integer;
        else if (exact)
            values[QString::fromUtf8(name)] = text;
        else
            values[QString::fromUtf8(name)] = QJsonObject{
                {"base64", QString::fromLatin1(QByteArray::fromStdString(value.Text).toBase64())}};
    }
    std::map<QString, QJsonValue> keys;
    for (const auto& [name, subkey] : key.Keys)
        keys[QString::fromUtf8(name)] = ToJson(subkey);
    QJsonObject json;
    if (!values.empty())
        json["values"] = InOrder(values);
    if (!keys.empty())
        json["keys"] = InOrder(keys);
    return json;
}

void TSettingsStore::FromJson(const QJsonObject& json, Key& key, const AnsiString& path,
                              std::vector<AnsiString>& leftOut)
{
    const QJsonValue valuesMember = json["values"];
    if (!valuesMember.isUndefined() && !valuesMember.isObject())
        leftOut.push_back(SectionLabel(path) + " holds " + KindOf(valuesMember) +
                          " where its values belong; they are left out.");
    const QJsonObject values = valuesMember.toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QJsonValue data = it.value();
        Value value;
        if (data.isDouble() || data.isBool()) {
            value.IsInteger = true;
            value.Integer = data.isBool() ? int(data.toBool()) : int(quint32(data.toInteger()));
        } else if (data.isString()) {
            value.Text = data.toString().toStdString();
        } else if (data.toObject()["base64"].isString()) {
            const QByteArray base64 = data.toObject()["base64"].toString().toLatin1();
            value.Text = QByteArray::fromBase64(base64).toStdString();
        } else {
            leftOut.push_back("The setting \"" + it.key().toStdString() + "\" in " +
                              ShownPath(path) + " holds " + KindOf(data) +
                              " where a number or a text belongs; it is left out.");
            continue;
        }
        // Mostly in the map's own order already: each goes at the end at once.
        key.Values.insert_or_assign(key.Values.end(), it.key().toStdString(), value);
    }
    const QJsonValue keysMember = json["keys"];
    if (!keysMember.isUndefined() && !keysMember.isObject())
        leftOut.push_back(SectionLabel(path) + " holds " + KindOf(keysMember) +
                          " where its sections belong; they are left out.");
    const QJsonObject keys = keysMember.toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        const AnsiString name = it.key().toStdString();
        const AnsiString subpath = path.empty() ? name : path + "\\" + name;
        if (!it.value().isObject()) {
            leftOut.push_back(SectionLabel(subpath) + " holds " + KindOf(it.value()) +
                              " where a section belongs; it is left out.");
            continue;
        }
        FromJson(it.value().toObject(), key.Keys[name], subpath, leftOut);
    }
}

namespace
{

AnsiString& FolderOverride()
{
    static AnsiString folder;
    return folder;
}

} // namespace

void TSettingsStore::SetFolder(const AnsiString& folder)
{
    FolderOverride() = folder;
}

AnsiString TSettingsStore::Folder()
{
    if (!FolderOverride().empty())
        return FolderOverride();
    if (const char* folder = std::getenv("QUENDRALITH_CONFIG_DIR"); folder && *folder)
        return folder;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/')
        return AnsiString(xdg) + "/Quendralith";
    const char* home = std::getenv("HOME");
    return AnsiString(home ? home : "") + "/.config/Quendralith";
}

TSettingsStore::TSettingsStore() : TSettingsStore(Folder()) {}

TSettingsStore::TSettingsStore(const AnsiString& folder)
    : folder_(folder), root_(std::make_unique<Key>())
{
}

TSettingsStore::~TSettingsStore() = default;

AnsiString TSettingsStore::FilePath() const
{
    return (std::filesystem::path(folder_) / FileName).string();
}

TSettingsStore::FileStamp TSettingsStore::StampOfFile() const
{
    struct stat status {
    };
    if (::stat(FilePath().c_str(), &status) != 0)
        return {};
    return {true, (unsigned long long)status.st_ino, (unsigned long long)status.st_size,
            (unsigned long long)status.st_mtim.tv_sec * 1000000000ull +
                (unsigned long long)status.st_mtim.tv_nsec};
}

void TSettingsStore::Refresh()
{
    if (batchChanged_)
        return; // the batch's changes are newer than any file
    if (!loaded_ || StampOfFile() != stamp_)
        Load();
}

void TSettingsStore::Load()
{
    // What a load writes back (what it salvaged or left out) is a change like any other.
    const TSettingsLock lock(folder_);
    root_ = std::make_unique<Key>();
    stamp_ = StampOfFile();
    loaded_ = true;
    if (!stamp_.Exists)
        return;
    const TFileText file = ReadSettingsFile(FilePath());
    if (!file.Unusable.empty()) {
        SetAsideUnusable(file.Unusable);
        return;
    }
    if (!file.Text) // gone meanwhile
        return;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*file.Text, &error);
    if (!document.isObject()) {
        Salvage(*file.Text);
        return;
    }
    // As a value of the wrong kind gives way to its default, what was left out leaves the file.
    if (ReadRoot(document.object()))
        Save();
}

AnsiString TSettingsStore::SetAside(const AnsiString& suffix)
{
    const AnsiString kept = FreeNameBeside(FilePath() + suffix);
    return ::rename(FilePath().c_str(), kept.c_str()) == 0 ? kept : AnsiString();
}

// Whatever stands at the file's name (a folder, a pipe, a link to a device, a file too large
// or unreadable) is the user's: it is moved out of the way, or left where it is when it cannot
// be, and the program starts with its defaults.
void TSettingsStore::SetAsideUnusable(const AnsiString& reason)
{
    const AnsiString kept = SetAside(".set-aside");
    AnsiString notice = "The settings file " + FilePath() + " cannot be used: " + reason + ". ";
    notice += kept.empty() ? "It could not be set aside and was left as it is; "
                           : "It was set aside as " + kept + "; ";
    notice += "the program starts with its default settings.";
    SettingsNotices::Add(notice);
    stamp_ = StampOfFile();
}

bool TSettingsStore::ReadRoot(const QJsonObject& json)
{
    std::vector<AnsiString> leftOut;
    FromJson(json, *root_, {}, leftOut);
    for (const AnsiString& notice : leftOut)
        SettingsNotices::Add(notice);
    return !leftOut.empty();
}

// Only a hand edit or a damaged disk can break the file: the user keeps it as it was, and the
// program keeps what can be read of it, the saved logins above all.
void TSettingsStore::Salvage(const QByteArray& text)
{
    const SettingsSalvage::TResult salvaged = SettingsSalvage::Read(text);
    ReadRoot(salvaged.Root);
    const AnsiString kept = SetAside(".corrupt");
    AnsiString notice = "The settings file " + FilePath() + " is damaged. ";
    notice += !kept.empty() ? "It was set aside as " + kept + "; " : "It could not be set aside; ";
    notice += "what could be read of it is kept";
    if (salvaged.DroppedLines == 1)
        notice += " (1 damaged line was left out)";
    else if (salvaged.DroppedLines > 1)
        notice += " (" + std::to_string(salvaged.DroppedLines) + " damaged lines were left out)";
    notice += ".";
    SettingsNotices::Add(notice);
    if (kept.empty() || !Save())
        stamp_ = StampOfFile();
}

bool TSettingsStore::Save()
{
    const QByteArray data = QJsonDocument(ToJson(*root_)).toJson(QJsonDocument::Indented);
    try {
        // A file the next start would set aside unread would lose every setting in it.
        if (data.size() > LargestFile)
            throw Exception("Cannot save \"" + FilePath() +
                            "\": the settings would be larger than " +
                            std::to_string(LargestFile >> 20) +
                            " MB, which is more than the program reads back at start. The file "
                            "on disk was left as it was.");
        // Saved without the lock, the file could take the place of what another program saves.
        if (!TSettingsLock::Holds(folder_))
            throw Exception(TSettingsLock::HeldElsewhereText(folder_));
        AtomicFile::Save(FilePath(), data);
    } catch (const Exception& error) {
        saveFailure_ = error.Message();
        SettingsNotices::SaveFailed(saveFailure_);
        return false;
    }
    saveFailure_.clear();
    SettingsNotices::SaveSucceeded();
    stamp_ = StampOfFile();
    return true;
}

bool TSettingsStore::SaveOrRevert()
{
    if (Save())
        return true;
    Load();
    return false;
}

bool TSettingsStore::SaveChange(const AnsiString& name)
{
    if (batchDepth_ == 0)
        return SaveOrRevert();
    if (!batchChanged_)
        firstBatchChange_ = name;
    batchChanged_ = true;
    return true;
}

void TSettingsStore::BeginBatch()
{
    if (batchDepth_ > 0) {
        Refresh();
        batchMarks_.push_back({*root_, batchChanged_, firstBatchChange_});
    } else {
        // The batch's changes are made on the file as it is then, and no other program's save
        // comes between them and their one save.
        batchLock_ = std::make_unique<TSettingsLock>(folder_);
    }
    ++batchDepth_;
}

void TSettingsStore::CommitBatch()
{
    if (batchDepth_ > 1) {
        --batchDepth_;
        batchMarks_.pop_back();
        return;
    }
    batchDepth_ = 0;
    const std::unique_ptr<TSettingsLock> lock = std::move(batchLock_);
    if (!batchChanged_)
        return;
    batchChanged_ = false;
    if (!SaveOrRevert())
        RaiseFailedToSet(firstBatchChange_, saveFailure_);
}

void TSettingsStore::RollbackBatch()
{
    if (batchDepth_ > 1) {
        --batchDepth_;
        BatchMark& mark = batchMarks_.back();
        *root_ = std::move(mark.Root);
        batchChanged_ = mark.Changed;
        firstBatchChange_ = mark.FirstChange;
        batchMarks_.pop_back();
        return;
    }
    batchDepth_ = 0;
    const std::unique_ptr<TSettingsLock> lock = std::move(batchLock_);
    if (batchChanged_) {
        batchChanged_ = false;
        Load();
    }
}

bool TSettingsStore::OpenKey(const AnsiString& path, bool canCreate)
{
    CloseKey();
    saveFailure_.clear();
    const std::vector<AnsiString> names = SplitKeyPath(path);
    Refresh();
    if (!KeyAt(names)) {
        if (!canCreate)
            return false;
        // Made in the file as it is now, with what other programs saved meanwhile.
        const TSettingsLock lock(folder_);
        Refresh();
        if (!KeyAt(names) && !MakeKey(names))
            return false;
    }
    openPath_ = names;
    keyOpen_ = true;
    return true;
}

TSettingsStore::Key* TSettingsStore::KeyAt(const std::vector<AnsiString>& names)
{
    Key* key = root_.get();
    for (const AnsiString& name : names) {
        auto it = key->Keys.find(name);
        if (it == key->Keys.end())
            return nullptr;
        key = &it->second;
    }
    return key;
}

bool TSettingsStore::MakeKey(const std::vector<AnsiString>& names)
{
    Key* key = root_.get();
    for (const AnsiString& name : names)
        key = &key->Keys[name];
    return SaveChange(names.back());
}

bool TSettingsStore::KeyExists(const AnsiString& path)
{
    Refresh();
    return KeyAt(SplitKeyPath(path)) != nullptr;
}

void TSettingsStore::CloseKey()
{
    keyOpen_ = false;
    openPath_.clear();
}

TSettingsStore::Key* TSettingsStore::OpenedKey()
{
    if (!keyOpen_)
        return nullptr;
    Refresh();
    return KeyAt(openPath_); // none when removed meanwhile through another store
}

const TSettingsStore::Value* TSettingsStore::FindValue(const AnsiString& name)
{
    const Key* key = OpenedKey();
    if (!key)
        return nullptr;
    auto it = key->Values.find(name);
    return it == key->Values.end() ? nullptr : &it->second;
}

bool TSettingsStore::ValueExists(const AnsiString& name)
{
    return FindValue(name) != nullptr;
}

TSettingsStore::TKind TSettingsStore::ValueKind(const AnsiString& name)
{
    const Value* value = FindValue(name);
    if (!value)
        return TKind::Missing;
    return value->IsInteger ? TKind::Integer : TKind::Text;
}

int TSettingsStore::ReadInteger(const AnsiString& name)
{
    const Value* value = FindValue(name);
    if (!value || !value->IsInteger)
        RaiseInvalidType(name);
    return value->Integer;
}

bool TSettingsStore::ReadBool(const AnsiString& name)
{
    return ReadInteger(name) != 0;
}

AnsiString TSettingsStore::ReadString(const AnsiString& name)
{
    const Value* value = FindValue(name);
    if (!value)
        return {};
    if (value->IsInteger)
        RaiseInvalidType(name);
    return value->Text;
}

void TSettingsStore::SetValue(const AnsiString& name, const Value& value)
{
    // Start-up writes back many values as they are; those leave the file alone.
    if (const Value* now = FindValue(name); now && *now == value)
        return;
    const auto opened = std::make_pair(openPath_, keyOpen_);
    const TSettingsLock lock(folder_);
    // A handler that ran while the lock was waited for may have opened another key.
    std::tie(openPath_, keyOpen_) = opened;
    Key* key = OpenedKey();
    if (!key) // a key that could not be made names why
        RaiseFailedToSet(name, saveFailure_);
    auto [it, added] = key->Values.try_emplace(name, value);
    if (!added && it->second == value)
        return;
    it->second = value;
    if (!SaveChange(name))
        RaiseFailedToSet(name, saveFailure_);
}

void TSettingsStore::WriteInteger(const AnsiString& name, int value)
{
    SetValue(name, Value{true, value, {}});
}

void TSettingsStore::WriteBool(const AnsiString& name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

void TSettingsStore::WriteString(const AnsiString& name, const AnsiString& value)
{
    SetValue(name, Value{false, 0, value.substr(0, value.find('\0'))});
}

std::vector<AnsiString> TSettingsStore::GetKeyNames()
{
    std::vector<AnsiString> names;
    if (const Key* key = OpenedKey())
        for (const auto& entry : key->Keys)
            names.push_back(entry.first);
    return names;
}

std::vector<AnsiString> TSettingsStore::GetValueNames()
{
    std::vector<AnsiString> names;
    if (const Key* key = OpenedKey())
        for (const auto& entry : key->Values)
            names.push_back(entry.first);
    return names;
}

bool TSettingsStore::DeleteKey(const AnsiString& path)
{
    const TSettingsLock lock(folder_);
    Refresh();
    const std::vector<AnsiString> names = SplitKeyPath(path);
    if (names.empty())
        return false; // the root itself stays
    Key* parent = root_.get();
    for (size_t i = 0; i + 1 < names.size(); ++i) {
        auto it = parent->Keys.find(names[i]);
        if (it == parent->Keys.end())
            return false;
        parent = &it->second;
    }
    if (parent->Keys.erase(names.back()) == 0)
        return false;
    if (!SaveChange(names.back()))
        throw ESettingsNotSaved(Quoted("Failed to delete key", path));
    if (keyOpen_ && !OpenedKey())
        CloseKey();
    return true;
}

bool TSettingsStore::DeleteValue(const AnsiString& name)
{
    const auto opened = std::make_pair(openPath_, keyOpen_);
    const TSettingsLock lock(folder_);
    std::tie(openPath_, keyOpen_) = opened; // as above
    Key* key = OpenedKey();
    if (!key || key->Values.erase(name) == 0)
        return false;
    if (!SaveChange(name))
        throw ESettingsNotSaved(Quoted("Failed to delete value", name));
    return true;
}
