/*
 * Reaches the settings through one TSettingsStore that the singleton makes on first use and drops
 * on Close. OpenSection closes the previous key and opens the new one. A read of a missing or
 * wrong-kind value writes its default, and every write closes the key again. An ESettingsNotSaved
 * raised by the store is swallowed by GoingOn so the caller goes on.
 */
#include "core/settings/TConfig.h"

#include <algorithm>
#include <cstdio>

#include "core/settings/ESettingsNotSaved.h"
#include "core/settings/SettingsNotices.h"
#include "core/settings/TSettingsStore.h"

namespace
{

// A change the settings file cannot take is told once by the store; the program goes on.
template <class Change> void GoingOn(Change change)
{
    try {
        change();
    } catch (const ESettingsNotSaved&) {
    }
}

} // namespace

TConfig* TConfig::Instance()
{
    static TConfig config;
    return &config;
}

TConfig::TConfig() = default;

TSettingsStore& TConfig::Registry()
{
    if (!registry_)
        registry_ = std::make_unique<TSettingsStore>();
    return *registry_;
}

TConfig* TConfig::OpenSection(const AnsiString& section)
{
    Registry().CloseKey();
    section_ = section;
    // With section Files\01 the key is \Software\Quendralith\Files\01.
    currentKey_ = AnsiString("\\Software\\") + ApplicationTitle + "\\" + section;
    Registry().OpenKey(currentKey_, true);
    return this;
}

bool TConfig::Holds(const AnsiString& name, bool asText, const AnsiString& defaultText)
{
    const TSettingsStore::TKind kind = Registry().ValueKind(name);
    if (kind == TSettingsStore::TKind::Missing)
        return false;
    // Kinds match when the store holds text exactly when text is asked for; a number where a
    // string is read gives false and a notice.
    if ((kind == TSettingsStore::TKind::Text) == asText)
        return true;
    // A hand edit gave the value the other kind: the program goes on with its default.
    SettingsNotices::Add("The setting \"" + name + "\" in " + section_ + " holds " +
                         (asText ? "a number where a text" : "a text where a number") +
                         " belongs; its default " + defaultText + " is used instead.");
    return false;
}

bool TConfig::ReadBool(const AnsiString& name, bool defaultValue)
{
    if (Holds(name, false, defaultValue ? "1" : "0"))
        return Registry().ReadBool(name);
    // The missing or wrong-kind value is overwritten by its default, so the next read finds it;
    // the write also closes the key.
    WriteBool(name, defaultValue);
    return defaultValue;
}

int TConfig::ReadInteger(const AnsiString& name, int defaultValue)
{
    if (Holds(name, false, std::to_string(defaultValue)))
        return Registry().ReadInteger(name);
    WriteInteger(name, defaultValue);
    return defaultValue;
}

AnsiString TConfig::ReadString(const AnsiString& name, const AnsiString& defaultValue)
{
    // The default is quoted only in the notice: abc is reported as "abc", while a number such as 5
    // stays plain.
    if (Holds(name, true, "\"" + defaultValue + "\""))
        return Registry().ReadString(name);
    WriteString(name, defaultValue);
    return defaultValue;
}

void TConfig::WriteBool(const AnsiString& name, bool value)
{
    GoingOn([&] { Registry().WriteBool(name, value); });
    Registry().CloseKey();
}

void TConfig::WriteInteger(const AnsiString& name, int value)
{
    GoingOn([&] { Registry().WriteInteger(name, value); });
    Registry().CloseKey();
}

void TConfig::WriteString(const AnsiString& name, const AnsiString& value)
{
    GoingOn([&] { Registry().WriteString(name, value); });
    Registry().CloseKey();
}

bool TConfig::ValueExists(const AnsiString& name)
{
    return Registry().ValueExists(name);
}

std::vector<AnsiString> TConfig::GetKeyNames()
{
    return Registry().GetKeyNames();
}

std::vector<AnsiString> TConfig::GetValueNames()
{
    return Registry().GetValueNames();
}

void TConfig::Delete(const AnsiString& name)
{
    GoingOn([&] {
        // The name itself never reaches the store: any non-empty name removes currentKey_.
        if (name.empty())
            Registry().DeleteValue("");
        else
            Registry().DeleteKey(currentKey_);
    });
}

void TConfig::Close()
{
    registry_.reset();
}

TConfig::Batch::Batch()
{
    Instance()->Registry().BeginBatch();
}

TConfig::Batch::~Batch()
{
    if (!done_)
        Instance()->Registry().RollbackBatch();
}

void TConfig::Batch::Commit()
{
    // Set before committing, so the destructor never calls RollbackBatch after Commit, even when
    // CommitBatch failed.
    done_ = true;
    GoingOn([] { Instance()->Registry().CommitBatch(); });
}

AnsiString TConfig::NumberedKeyName(int position)
{
    char name[16];
    // 7 gives "07" and 123 gives "123"; 16 bytes hold any int with its sign.
    std::snprintf(name, sizeof name, "%02d", position);
    return name;
}

std::vector<AnsiString> TConfig::InListOrder(std::vector<AnsiString> names)
{
    auto numberOf = [](const AnsiString& name) {
        const bool digits =
            !name.empty() && name.size() < 10 &&
            std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
        // Names of one to nine digits get their number; any other name gets -1 and sorts before
        // every numbered name.
        return digits ? std::stol(name) : -1L;
    };
    // Stable, so equal numbers keep their given order: {"10","100","99"} becomes
    // {"10","99","100"}.
    std::stable_sort(names.begin(), names.end(), [&](const AnsiString& a, const AnsiString& b) {
        return numberOf(a) < numberOf(b);
    });
    return names;
}
