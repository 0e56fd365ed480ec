#pragma once

#include <memory>
#include <vector>

#include "core/AnsiString.h"

class TSettingsStore;

// The one way to the persistent settings. Every access is one chain:
// TConfig::Instance()->OpenSection(section)->ReadX/WriteX/...; a read of a missing value
// writes its default at once, and every write closes the key, so each value of a list is
// written under its own OpenSection. A change the file cannot take (a full disk, a read-only
// folder) is dropped and told once through SettingsNotices: the caller goes on.
class TConfig
{
  public:
    static constexpr const char* ApplicationTitle = "Quendralith";

    static TConfig* Instance();

    // Opens (creating when missing) "\Software\Quendralith\" + section; a backslash in the
    // section makes nested keys. Whether the open succeeded is not reported: the next
    // write fails instead.
    TConfig* OpenSection(const AnsiString& section);

    // A value of the other kind (a text where a number belongs) is taken as missing: the
    // default is returned and stored, and a settings notice names the value.
    bool ReadBool(const AnsiString& name, bool defaultValue);
    int ReadInteger(const AnsiString& name, int defaultValue);
    AnsiString ReadString(const AnsiString& name, const AnsiString& defaultValue);
    void WriteBool(const AnsiString& name, bool value);
    void WriteInteger(const AnsiString& name, int value);
    void WriteString(const AnsiString& name, const AnsiString& value);
    bool ValueExists(const AnsiString& name);
    // Names of the open section's subkeys, sorted as the registry lists them.
    std::vector<AnsiString> GetKeyNames();
    // Names of the open section's values.
    std::vector<AnsiString> GetValueNames();
    // A non-empty name deletes the whole section opened last with its subkeys; an empty
    // one only the section's unnamed value.
    void Delete(const AnsiString& name);
    // Releases the store; a later access opens the file again.
    void Close();

    // Gathers the writes of one list rewrite into a single save of the settings file: the
    // list is stored whole or not at all, at the cost of one write. Without Commit (an error
    // on the way) the gathered writes are dropped.
    class Batch
    {
      public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Saves; when the file cannot be written the gathered writes are dropped (and told).
        void Commit();

      private:
        bool done_ = false;
    };

    // Full key path of the section opened last; empty before the first OpenSection.
    const AnsiString& CurrentKey() const { return currentKey_; }

    // Lists kept as numbered subkeys: position 1 is "01", 10 is "10".
    static AnsiString NumberedKeyName(int position);
    // Subkey names in list order: by number, so that "100" comes after "99" (the registry's
    // order would put it after "10").
    static std::vector<AnsiString> InListOrder(std::vector<AnsiString> names);

  private:
    TConfig();
    TSettingsStore& Registry();
    // Whether the open section holds name with the kind asked; one of the other kind is
    // reported as falling back to defaultText.
    bool Holds(const AnsiString& name, bool asText, const AnsiString& defaultText);

    std::unique_ptr<TSettingsStore> registry_;
    AnsiString currentKey_;
    AnsiString section_; // as the caller named it
};
