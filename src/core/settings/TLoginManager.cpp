#include "core/settings/TLoginManager.h"

#include <algorithm>
#include <optional>

#include <QDateTime>

#include "core/Exception.h"
#include "core/settings/TConfig.h"
#include "core/settings/TKeychainSecretStore.h"
#include "core/text/TServerAddress.h"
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

// Where a login's saved password goes: the store, or (returned) the file. An empty password has
// nothing to hide: the file keeps it and no store is asked (a locked one would ask the person
// to unlock it for nothing, the demo login's at first run).
std::optional<AnsiString> KeepPassword(const TLogin& login)
{
    if (!login.SavePassword)
        return std::nullopt;
    const auto& store = SecretStore();
    if (login.Password.empty() || !store || !store->Write(SecretKeyOf(login), login.Password))
        return ScrambleText(login.Password);
    return std::nullopt;
}

} // namespace

struct TLoginManager::TStored {
    TLogin Login; // without its password
    std::optional<AnsiString> FilePassword;
};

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

AnsiString TLoginManager::ShownService(int index) const
{
    CheckIndex(index);
    const auto entry = [](const TLogin& login) {
        return TServerAddress::TEntry{login.ConnType + " " + login.User + "@" + login.Service,
                                      login.Port};
    };
    std::vector<TServerAddress::TEntry> entries;
    for (const TLogin& login : logins_)
        if (HasPort(ConnectionTypeFromName(login.ConnType)))
            entries.push_back(entry(login));
    const TLogin& login = logins_[index];
    const bool port = HasPort(ConnectionTypeFromName(login.ConnType)) &&
                      TServerAddress::PortTellsApart(entry(login), entries);
    return port ? TServerAddress::WithPort(login.Service, login.Port) : login.Service;
}

AnsiString TLoginManager::ShownCaption(int index) const
{
    const AnsiString service = ShownService(index);
    return logins_[index].User + "@" + service;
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

    // Asked before the file is held: a secret store may take its time to answer.
    const std::optional<AnsiString> filePassword = KeepPassword(login);
    std::optional<TLogin> replaced;
    Change(
        [&](std::vector<TStored>& stored) {
            std::erase_if(stored, [&](const TStored& saved) {
                const bool same = saved.Login.IsSameEntry(login);
                if (same && saved.Login.SavePassword)
                    replaced = saved.Login;
                return same;
            });
            // Each program puts the login it connects with at the front, the file held: the
            // list stays most recent first.
            stored.insert(stored.begin(), {login, filePassword});
        },
        &login);
    Current = 0;
    if (replaced)
        ForgetPassword(*replaced);
}

void TLoginManager::Delete(int index)
{
    CheckIndex(index);
    const TLogin removed = logins_[index];
    // Whichever program saved the list last, a login removed here stays removed.
    Change([&](std::vector<TStored>& stored) {
        std::erase_if(stored,
                      [&](const TStored& saved) { return saved.Login.IsSameEntry(removed); });
    });
    if (removed.SavePassword)
        ForgetPassword(removed);
}

void TLoginManager::LoadAll()
{
    logins_.clear();
    for (const TStored& stored : ReadStored()) {
        TLogin login = stored.Login;
        if (login.SavePassword)
            login.Password = PasswordOf(stored);
        logins_.push_back(std::move(login));
    }
}

std::vector<TLoginManager::TStored> TLoginManager::ReadStored()
{
    std::vector<TStored> logins;
    const std::vector<AnsiString> names =
        TConfig::InListOrder(TConfig::Instance()->OpenSection(LoginsSection)->GetKeyNames());
    for (const AnsiString& name : names) {
        const AnsiString section = AnsiString(LoginsSection) + "\\" + name;
        const auto saved = [&section] { return TConfig::Instance()->OpenSection(section); };
        TStored stored;
        TLogin& login = stored.Login;
        login.User = saved()->ReadString("User", "");
        login.Service = saved()->ReadString("Service", "");
        login.SavePassword = saved()->ReadBool("SavePassword", false);
        login.DbType = ServerType(saved()->ReadInteger("dbType", 0));
        login.ConnType = saved()->ReadString("ConnType", "");
        login.ExtraParam = saved()->ReadInteger("ExtraParam", 0);
        login.ExtraString = saved()->ReadString("ExtraString", "");
        login.Port = saved()->ReadInteger("Port", 0);
        login.Time = saved()->ReadString("Time", "");
        if (saved()->ValueExists("Password"))
            stored.FilePassword = saved()->ReadString("Password", "");
        logins.push_back(std::move(stored));
    }
    return logins;
}

void TLoginManager::WriteStored(const std::vector<TStored>& logins)
{
    TConfig::Instance()->OpenSection(LoginsSection)->Delete(LoginsSection);
    for (size_t i = 0; i < logins.size(); ++i) {
        const TLogin& login = logins[i].Login;
        const AnsiString section =
            AnsiString(LoginsSection) + "\\" + TConfig::NumberedKeyName(int(i) + 1);
        const auto saved = [&section] { return TConfig::Instance()->OpenSection(section); };
        saved()->WriteString("User", login.User);
        saved()->WriteString("Service", login.Service);
        saved()->WriteBool("SavePassword", login.SavePassword);
        saved()->WriteInteger("dbType", login.DbType);
        saved()->WriteString("ConnType", login.ConnType);
        saved()->WriteInteger("ExtraParam", login.ExtraParam);
        saved()->WriteString("ExtraString", login.ExtraString);
        saved()->WriteInteger("Port", login.Port);
        saved()->WriteString("Time", login.Time);
        if (logins[i].FilePassword)
            saved()->WriteString("Password", *logins[i].FilePassword);
    }
}

// The file holds a password only when no store answered as it was last saved: it is newer
// than anything a store may still keep for the login, and needs no round trip to one.
AnsiString TLoginManager::PasswordOf(const TStored& stored)
{
    if (stored.FilePassword)
        return UnscrambleText(*stored.FilePassword);
    if (const auto& store = SecretStore())
        for (const AnsiString& key : {SecretKeyOf(stored.Login), EarlierSecretKeyOf(stored.Login)})
            if (std::optional<AnsiString> password = store->Read(key))
                return *password;
    return {};
}

void TLoginManager::Change(const std::function<void(std::vector<TStored>&)>& change,
                           const TLogin* added)
{
    std::vector<TStored> stored;
    {
        // Read and written with the file held: what other programs saved since this one read
        // the list stays in it.
        TConfig::Batch batch;
        stored = ReadStored();
        change(stored);
        MovePasswordsToStore(stored, added);
        WriteStored(stored);
        batch.Commit();
    }
    // The list as the file holds it now. A password known here is kept (one typed for this run
    // too); only a new login's saved one is read.
    TLogins logins;
    for (const TStored& entry : stored) {
        TLogin login = entry.Login;
        const auto known = std::find_if(logins_.begin(), logins_.end(), [&](const TLogin& held) {
            return held.IsSameEntry(login) && held.SavePassword == login.SavePassword;
        });
        if (added && login.IsSameEntry(*added))
            login = *added;
        else if (known != logins_.end() && !entry.FilePassword)
            login.Password = known->Password;
        else if (login.SavePassword)
            login.Password = PasswordOf(entry);
        logins.push_back(std::move(login));
    }
    logins_ = std::move(logins);
}

// A password kept in the file while no store answered goes to the store once one does.
void TLoginManager::MovePasswordsToStore(std::vector<TStored>& stored, const TLogin* added)
{
    const auto& store = SecretStore();
    for (TStored& entry : stored) {
        if (!store || !entry.FilePassword || (added && entry.Login.IsSameEntry(*added)))
            continue;
        const AnsiString password = UnscrambleText(*entry.FilePassword);
        if (!password.empty() && store->Write(SecretKeyOf(entry.Login), password))
            entry.FilePassword.reset();
    }
}

void TLoginManager::ForgetPassword(const TLogin& entry) const
{
    const auto& store = SecretStore();
    if (!store)
        return;
    // A login saved again under another key (its unused port dropped) leaves the old key.
    const bool stillKept = std::any_of(logins_.begin(), logins_.end(), [&](const TLogin& login) {
        return login.SavePassword && !login.Password.empty() &&
               SecretKeyOf(login) == SecretKeyOf(entry);
    });
    if (stillKept)
        return;
    store->Remove(SecretKeyOf(entry));
    store->Remove(EarlierSecretKeyOf(entry));
}
