#include "core/settings/TLoginManager.h"

#include <algorithm>
#include <optional>

#include <QDateTime>

#include "core/Exception.h"
#include "core/settings/TConfig.h"
#include "core/settings/TKeychainSecretStore.h"
#include "core/text/TextRoutines.h"

namespace
{

constexpr const char* LoginsSection = "Logins";

std::shared_ptr<TSecretStore>& SecretStore()
{
    static std::shared_ptr<TSecretStore> store = std::make_shared<TKeychainSecretStore>();
    return store;
}

// One secret per entry: the same key for every login that IsSameEntry holds equal. Each
// text's length before it keeps "a@b" + "c" apart from "a" + "b@c".
AnsiString SecretKeyOf(const TLogin& login)
{
    AnsiString key = "login";
    for (const AnsiString* part :
         {&login.ConnType, &login.Service, &login.User, &login.ExtraString})
        key += ":" + std::to_string(part->size()) + ":" + *part;
    return key + ":" + std::to_string(login.Port);
}

// Where a password was kept while logins were told apart by user and service alone.
AnsiString EarlierSecretKeyOf(const TLogin& login)
{
    return AnsiString(login.ThroughDataSource() ? "datasource" : "direct") + ":" +
           std::to_string(login.User.size()) + ":" + login.Caption();
}

} // namespace

TLoginManager* TLoginManager::Instance()
{
    static TLoginManager manager;
    return &manager;
}

TLoginManager::TLoginManager()
{
    LoadAll();
}

void TLoginManager::SetSecretStore(std::shared_ptr<TSecretStore> store)
{
    SecretStore() = std::move(store);
}

void TLoginManager::CheckIndex(int index) const
{
    if (unsigned(index) >= logins_.size())
        throw Exception("The login number " + std::to_string(index) +
                        " exceeds maximum list size!");
}

TLogin TLoginManager::GetLogin(int index) const
{
    CheckIndex(index);
    return logins_[index];
}

AnsiString TLoginManager::GetCaption(int index) const
{
    CheckIndex(index);
    return logins_[index].Caption();
}

void TLoginManager::Add(const AnsiString& user, const AnsiString& service,
                        const AnsiString& password, ServerType dbType,
                        const AnsiString& connTypeName, int extra, const AnsiString& database,
                        int port, bool savePassword)
{
    TLogin login;
    login.User = user;
    login.Password = password;
    login.Service = service;
    login.ConnType = connTypeName;
    login.DbType = dbType;
    login.SavePassword = savePassword;
    login.ExtraParam = extra;
    login.Port = HasPort(ConnectionTypeFromName(connTypeName)) ? port : 0;
    login.ExtraString = database;
    login.Time = QDateTime::currentDateTime().toString("yy.MM.dd HH:mm").toStdString();

    auto same = std::find_if(logins_.begin(), logins_.end(),
                             [&](const TLogin& saved) { return saved.IsSameEntry(login); });
    std::optional<TLogin> replaced;
    if (same != logins_.end()) {
        replaced = *same;
        logins_.erase(same);
    }
    logins_.insert(logins_.begin(), login);
    Current = 0;
    if (replaced)
        ForgetPassword(*replaced);
    SaveAll();
}

void TLoginManager::Delete(int index)
{
    CheckIndex(index);
    const TLogin removed = logins_[index];
    logins_.erase(logins_.begin() + index);
    ForgetPassword(removed);
    SaveAll();
}

void TLoginManager::LoadAll()
{
    logins_.clear();
    const std::vector<AnsiString> names =
        TConfig::InListOrder(TConfig::Instance()->OpenSection(LoginsSection)->GetKeyNames());
    for (const AnsiString& name : names) {
        const AnsiString section = AnsiString(LoginsSection) + "\\" + name;
        TLogin login;
        login.User = TConfig::Instance()->OpenSection(section)->ReadString("User", "");
        login.Service = TConfig::Instance()->OpenSection(section)->ReadString("Service", "");
        login.SavePassword =
            TConfig::Instance()->OpenSection(section)->ReadBool("SavePassword", false);
        login.DbType =
            ServerType(TConfig::Instance()->OpenSection(section)->ReadInteger("dbType", 0));
        login.ConnType = TConfig::Instance()->OpenSection(section)->ReadString("ConnType", "");
        login.ExtraParam = TConfig::Instance()->OpenSection(section)->ReadInteger("ExtraParam", 0);
        login.ExtraString =
            TConfig::Instance()->OpenSection(section)->ReadString("ExtraString", "");
        login.Port = TConfig::Instance()->OpenSection(section)->ReadInteger("Port", 0);
        login.Time = TConfig::Instance()->OpenSection(section)->ReadString("Time", "");
        if (login.SavePassword)
            login.Password = LoadPassword(section, login);
        logins_.push_back(login);
    }
}

void TLoginManager::SaveAll()
{
    TConfig::Batch batch;
    TConfig::Instance()->OpenSection(LoginsSection)->Delete(LoginsSection);
    for (size_t i = 0; i < logins_.size(); ++i) {
        const TLogin& login = logins_[i];
        const AnsiString section =
            AnsiString(LoginsSection) + "\\" + TConfig::NumberedKeyName(int(i) + 1);
        TConfig::Instance()->OpenSection(section)->WriteString("User", login.User);
        TConfig::Instance()->OpenSection(section)->WriteString("Service", login.Service);
        TConfig::Instance()->OpenSection(section)->WriteBool("SavePassword", login.SavePassword);
        TConfig::Instance()->OpenSection(section)->WriteInteger("dbType", login.DbType);
        TConfig::Instance()->OpenSection(section)->WriteString("ConnType", login.ConnType);
        TConfig::Instance()->OpenSection(section)->WriteInteger("ExtraParam", login.ExtraParam);
        TConfig::Instance()->OpenSection(section)->WriteString("ExtraString", login.ExtraString);
        TConfig::Instance()->OpenSection(section)->WriteInteger("Port", login.Port);
        TConfig::Instance()->OpenSection(section)->WriteString("Time", login.Time);
        if (login.SavePassword)
            StorePassword(section, login);
    }
    batch.Commit();
}

AnsiString TLoginManager::LoadPassword(const AnsiString& section, const TLogin& login) const
{
    // The file holds a password only when no store answered as it was last saved: it is newer
    // than anything a store may still keep for the login, and needs no round trip to one.
    const auto saved = [&section] { return TConfig::Instance()->OpenSection(section); };
    if (saved()->ValueExists("Password"))
        return UnscrambleText(saved()->ReadString("Password", ""));
    if (const auto& store = SecretStore())
        for (const AnsiString& key : {SecretKeyOf(login), EarlierSecretKeyOf(login)})
            if (std::optional<AnsiString> password = store->Read(key))
                return *password;
    return {};
}

void TLoginManager::StorePassword(const AnsiString& section, const TLogin& login) const
{
    // An empty password has nothing to hide: the file keeps it and no store is asked (a
    // locked one would ask the person to unlock it for nothing, the demo login's at first run).
    const auto& store = SecretStore();
    if (login.Password.empty() || !store || !store->Write(SecretKeyOf(login), login.Password))
        TConfig::Instance()->OpenSection(section)->WriteString("Password",
                                                               ScrambleText(login.Password));
}

void TLoginManager::ForgetPassword(const TLogin& removed) const
{
    const auto& store = SecretStore();
    if (!store || !removed.SavePassword)
        return;
    // A login saved again under another key (its unused port dropped) leaves the old key.
    const bool stillKept = std::any_of(logins_.begin(), logins_.end(), [&](const TLogin& login) {
        return login.SavePassword && !login.Password.empty() &&
               SecretKeyOf(login) == SecretKeyOf(removed);
    });
    if (stillKept)
        return;
    // The list is saved right after, with every password kept under its own key again.
    store->Remove(SecretKeyOf(removed));
    store->Remove(EarlierSecretKeyOf(removed));
}
