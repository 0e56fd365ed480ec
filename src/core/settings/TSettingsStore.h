#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/AnsiString.h"

class QByteArray;
class QJsonObject;
class TSettingsLock;

// The program's registry: one file of nested keys with typed values (integers and texts),
// kept in the user's configuration folder. Key paths are separated by "\" only, so names may
// hold "/" ("Firebird/Interbase"). Names compare without regard to letter case and subkeys
// are listed sorted that way, as the registry does. Every change reaches the disk at once and
// atomically (a new owner-only file, flushed, then renamed over the old one), and a change
// made by another store on the same file is picked up at the next key access. Each change is
// made on the file as it stands, read again under a lock that other programs' changes wait
// for (TSettingsLock): two programs on one folder keep each other's changes. A damaged file
// is set aside beside itself and what can be read of it is kept; anything else at the file's
// name that is no settings file (a folder, a pipe, a device, a file larger than settings
// grow) is set aside unread, and the store starts empty (SettingsNotices says so).
class TSettingsStore
{
  public:
    // Where the file lives: the folder set here, else $QUENDRALITH_CONFIG_DIR, else
    // $XDG_CONFIG_HOME/Quendralith, else ~/.config/Quendralith. An empty text restores the
    // default; tests give every case a folder of its own.
    static void SetFolder(const AnsiString& folder);
    static AnsiString Folder();
    static constexpr const char* FileName = "settings.json";

    // A store on the file in Folder() at the time of construction.
    TSettingsStore();
    explicit TSettingsStore(const AnsiString& folder);
    ~TSettingsStore();

    AnsiString FilePath() const;

    // Opens a key given from the root ("\Software\Quendralith\Logins"; leading and doubled
    // separators are ignored). With canCreate the key and every missing key above it are
    // made; false when the key is missing (and may not be made) or cannot be saved.
    bool OpenKey(const AnsiString& path, bool canCreate);
    bool KeyExists(const AnsiString& path);
    void CloseKey();
    bool HasOpenKey() const { return keyOpen_; }

    // Value access in the open key. A missing value reads as the empty text, and as an
    // "Invalid data type for '<name>'" error when an integer is asked; so does a value of
    // the other kind. Writes fail with "Failed to set data for '<name>'" when no key is
    // open, and as ESettingsNotSaved when the file cannot be written (then with the file and
    // the reason, told once through SettingsNotices). A text is stored
    // up to its first zero character.
    bool ValueExists(const AnsiString& name);
    enum class TKind { Missing, Integer, Text };
    TKind ValueKind(const AnsiString& name);
    int ReadInteger(const AnsiString& name);
    bool ReadBool(const AnsiString& name);
    AnsiString ReadString(const AnsiString& name);
    void WriteInteger(const AnsiString& name, int value);
    void WriteBool(const AnsiString& name, bool value);
    void WriteString(const AnsiString& name, const AnsiString& value);

    // Names in the open key, sorted without regard to letter case.
    std::vector<AnsiString> GetKeyNames();
    std::vector<AnsiString> GetValueNames();

    // Removes a key with all it holds, given from the root; false when it does not exist.
    // When the open key goes with it, no key stays open.
    bool DeleteKey(const AnsiString& path);
    // Removes a value of the open key ("" is the key's unnamed value).
    bool DeleteValue(const AnsiString& name);

    // Between these, changes stay in memory and reach the disk together, in one atomic
    // save, at CommitBatch; a write that fails is then reported by its name. RollbackBatch
    // drops them. Batches nest: an inner one's changes wait for the outer one's save, and
    // its rollback drops its own changes only.
    void BeginBatch();
    void CommitBatch();
    void RollbackBatch();

  private:
    struct Key;
    struct Value;
    struct BatchMark; // the state an inner batch rolls back to
    struct FileStamp {
        bool Exists = false;
        unsigned long long Inode = 0, Size = 0, ModifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };

    static QJsonObject ToJson(const Key& key);
    // Reads the key at path (its names joined by "\\"); what is of a kind this program never
    // writes is left out, each with a notice text in leftOut.
    static void FromJson(const QJsonObject& json, Key& key, const AnsiString& path,
                         std::vector<AnsiString>& leftOut);
    // Fills the root from the file's JSON, each part left out told; true when one was.
    bool ReadRoot(const QJsonObject& json);
    void Refresh();
    void Load();
    void Salvage(const QByteArray& text);
    // Renames the file to the first free name of its own with suffix added; the new name, or
    // empty when it could not be moved.
    AnsiString SetAside(const AnsiString& suffix);
    void SetAsideUnusable(const AnsiString& reason);
    bool Save();
    FileStamp StampOfFile() const;
    // The key at a path of names from the root; none when it is missing.
    Key* KeyAt(const std::vector<AnsiString>& names);
    // Makes the key and the keys above it that are missing; false when it cannot be saved.
    bool MakeKey(const std::vector<AnsiString>& names);
    Key* OpenedKey();
    const Value* FindValue(const AnsiString& name);
    void SetValue(const AnsiString& name, const Value& value);
    // Saves a change made in memory; when the file cannot be written the change is dropped
    // by reading the file back, and the result is false.
    bool SaveOrRevert();
    // Saves a change, or notes it for the batch's one save; false when it could not.
    bool SaveChange(const AnsiString& name);

    AnsiString folder_;
    std::unique_ptr<Key> root_;
    FileStamp stamp_;
    bool loaded_ = false;
    std::vector<AnsiString> openPath_;
    bool keyOpen_ = false;
    int batchDepth_ = 0;
    std::vector<BatchMark> batchMarks_; // one per inner batch
    AnsiString firstBatchChange_;       // the name a failed batch save is reported by
    AnsiString saveFailure_;            // why the last save failed
    bool batchChanged_ = false;
    std::unique_ptr<TSettingsLock> batchLock_; // held from the outermost batch's start to its end
};
