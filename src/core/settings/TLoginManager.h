#pragma once

#include <memory>

#include "core/settings/TLogin.h"

class TSecretStore;

// The saved logins, most recent first, kept in the settings section "Logins" as numbered
// subkeys ("01", "02", ...). A saved password goes to the desktop's secret store; only when
// none answers is it kept in the settings file, scrambled.
class TLoginManager
{
  public:
    static TLoginManager* Instance();
    // A manager with the list as stored (the process-wide one is made through Instance).
    TLoginManager();

    // Where saved passwords go; nullptr keeps them in the settings file. The desktop's
    // secret store unless set.
    static void SetSecretStore(std::shared_ptr<TSecretStore> store);

    int Current = 0; // index of the current login; Add makes it 0

    int Count() const { return int(logins_.size()); }
    TLogin GetLogin(int index) const;
    AnsiString GetCaption(int index) const; // user + "@" + service
    // Puts the login at the front, replacing the same entry, and saves the list.
    void Add(const AnsiString& user, const AnsiString& service, const AnsiString& password,
             ServerType dbType, const AnsiString& connTypeName, int extra,
             const AnsiString& database, int port, bool savePassword);
    void Delete(int index);
    // "The login number <index> exceeds maximum list size!" for a position outside the list.
    void CheckIndex(int index) const;
    void LoadAll();
    void SaveAll();

  private:
    AnsiString LoadPassword(const AnsiString& section, const TLogin& login) const;
    void StorePassword(const AnsiString& section, const TLogin& login) const;
    // Drops the secret of a login gone from the list unless a login still keeps it.
    void ForgetPassword(const TLogin& removed) const;

    TLogins logins_;
};
