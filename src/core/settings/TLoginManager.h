#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/settings/TLogin.h"

class TSecretStore;

// The saved logins, most recent first, kept in the settings section "Logins" as numbered
// subkeys ("01", "02", ...). A saved password goes to the desktop's secret store; only when
// none answers is it kept in the settings file, scrambled. Each change (a login added or
// removed) is made on the list as the file holds it then, the file held meanwhile: a login
// another program running on the same folder saved stays, and one removed stays removed.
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
    // The login's service as the lists show it: with its port ("host:5433") only while another
    // login of the same connection type, user and service has another port.
    AnsiString ShownService(int index) const;
    // user + "@" + the shown service.
    AnsiString ShownCaption(int index) const;
    // Puts the login at the front, replacing the same entry, and saves the list. Afterwards
    // the list is the file's, with the logins other programs saved meanwhile.
    void Add(const AnsiString& user, const AnsiString& service, const AnsiString& password,
             ServerType dbType, const AnsiString& connTypeName, int extra,
             const AnsiString& database, int port, bool savePassword);
    void Delete(int index);
    // "The login number <index> exceeds maximum list size!" for a position outside the list.
    void CheckIndex(int index) const;
    void LoadAll();

  private:
    struct TStored; // a login as the file holds it, a password kept there still scrambled

    static std::vector<TStored> ReadStored();
    static void WriteStored(const std::vector<TStored>& logins);
    static AnsiString PasswordOf(const TStored& stored);
    static void MovePasswordsToStore(std::vector<TStored>& stored, const TLogin* added);
    // Changes the list the file holds and makes the result this one; added is the login just
    // connected with, whose password is known here.
    void Change(const std::function<void(std::vector<TStored>&)>& change,
                const TLogin* added = nullptr);
    // Drops the secret of an entry gone from the list (or saved without one) unless a login
    // still keeps it.
    void ForgetPassword(const TLogin& entry) const;

    TLogins logins_;
};
