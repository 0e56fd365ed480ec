#include <chrono>
#include <cstdio>
#include <map>

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include "core/Exception.h"
#include "core/settings/ConfigFolderFixture.h"
#include "core/settings/SettingsNotices.h"
#include "core/settings/TKeychainSecretStore.h"
#include "core/settings/TLoginManager.h"
#include "core/settings/TSecretStore.h"
#include "core/settings/TSettingsLock.h"
#include "core/text/TextRoutines.h"
#include "support/ChildRoles.h"

namespace
{

// A secret store in memory; one that does not answer refuses every write.
class FakeSecretStore : public TSecretStore
{
  public:
    explicit FakeSecretStore(bool answers = true) : answers_(answers) {}
    bool Write(const AnsiString& key, const AnsiString& password) override
    {
        if (answers_)
            Secrets[key] = password;
        return answers_;
    }
    std::optional<AnsiString> Read(const AnsiString& key) override
    {
        ++Reads;
        auto it = Secrets.find(key);
        return it == Secrets.end() ? std::nullopt : std::optional(it->second);
    }
    void Remove(const AnsiString& key) override { Secrets.erase(key); }

    std::map<AnsiString, AnsiString> Secrets;
    int Reads = 0;

  private:
    bool answers_;
};

struct LoginValues {
    AnsiString User, Service, ConnType;
    int Port = 0;
    AnsiString Database{};
};

// A connect as the connect dialog records it (extra choice 1).
void Add(TLoginManager& manager, const AnsiString& user, const AnsiString& service,
         const AnsiString& connType, std::uint8_t dbType = 2, const AnsiString& password = "",
         bool save = false, int port = 0, const AnsiString& database = "")
{
    manager.Add(user, service, password, dbType, connType, 1, database, port, save);
}

AnsiString MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return error.Message();
    }
    return "(no error)";
}

} // namespace

class Logins : public ConfigFolderTest
{
  protected:
    // No case may reach the desktop's real secret store.
    void SetUp() override
    {
        ConfigFolderTest::SetUp();
        TLoginManager::SetSecretStore(nullptr);
    }
    void TearDown() override
    {
        TLoginManager::SetSecretStore(nullptr);
        ConfigFolderTest::TearDown();
    }

    QJsonObject StoredLogin(const QString& number) const
    {
        return StoredKey({"Logins", number})["values"].toObject();
    }
    QString FileText() const
    {
        QFile file(QString::fromStdString(FilePath()));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(Logins, ALoginIsItsConnectionTypeServerPortUserAndDatabase)
{
    struct Case {
        LoginValues first, second;
        int count;
    } cases[] = {
        {{"qdb", "127.0.0.1", "PostgreSQL", 5432, "qdbtest"},
         {"qdb", "127.0.0.1", "MySQL", 5432, "qdbtest"},
         2},
        {{"scott", "orcl", "Oracle"}, {"scott", "orcl", "DB2"}, 2},
        {{"scott", "orcl", "<Using ODBC>"}, {"scott", "orcl", "<Using BDE>"}, 2},
        {{"qdb", "db.example.org", "PostgreSQL", 5432},
         {"qdb", "db.example.org", "PostgreSQL", 5433},
         2},
        {{"qdb", "db.example.org", "PostgreSQL", 5432, "sales"},
         {"qdb", "db.example.org", "PostgreSQL", 5432, "stock"},
         2},
        {{"scott", "orcl", "Oracle"}, {"SCOTT", "orcl", "Oracle"}, 2},
        {{"scott", "orcl", "Oracle"}, {"scott", "ORCL", "Oracle"}, 2},
        {{"qdb", "db.example.org", "PostgreSQL", 5432, "sales"},
         {"qdb", "db.example.org", "PostgreSQL", 5432, "sales"},
         1},
        // A port where the connection type has none plays no part.
        {{"SYSDBA", "/data/demo.fdb", "Firebird/Interbase", 5432},
         {"SYSDBA", "/data/demo.fdb", "Firebird/Interbase", 0},
         1},
        {{"", "qdb_sqlite", "<Using ODBC>", 3306}, {"", "qdb_sqlite", "<Using ODBC>", 0}, 1},
    };
    for (const Case& c : cases) {
        TLoginManager manager;
        while (manager.Count() > 0)
            manager.Delete(0);
        Add(manager, c.first.User, c.first.Service, c.first.ConnType, 5, "", false, c.first.Port,
            c.first.Database);
        Add(manager, c.second.User, c.second.Service, c.second.ConnType, 5, "", false,
            c.second.Port, c.second.Database);
        EXPECT_EQ(manager.Count(), c.count) << c.first.ConnType << " / " << c.second.ConnType;
        EXPECT_EQ(manager.GetLogin(0).ConnType, c.second.ConnType);
    }
}

TEST_F(Logins, ConnectingAgainMovesTheLoginToTheFront)
{
    TLoginManager manager;
    Add(manager, "scott", "orcl", "Oracle", 2, "old", true, 0, "");
    Add(manager, "postgres", "localhost", "PostgreSQL", 5, "", false, 5432, "qdbtest");
    manager.Current = 1;
    const QString before = QDateTime::currentDateTime().toString("yy.MM.dd HH:mm");
    manager.Add("scott", "orcl", "new", 1, "Oracle", 0, "", 0, false);
    const QString after = QDateTime::currentDateTime().toString("yy.MM.dd HH:mm");

    ASSERT_EQ(manager.Count(), 2);
    EXPECT_EQ(manager.Current, 0);
    const TLogin login = manager.GetLogin(0);
    EXPECT_EQ(login.ConnType, "Oracle");
    EXPECT_EQ(login.DbType, 1) << "the server type found this time";
    EXPECT_EQ(login.Password, "new");
    EXPECT_FALSE(login.SavePassword);
    EXPECT_EQ(login.ExtraParam, 0);
    EXPECT_TRUE(login.Time == before.toStdString() || login.Time == after.toStdString())
        << login.Time;
    EXPECT_EQ(manager.GetCaption(0), "scott@orcl");
    EXPECT_EQ(manager.GetCaption(1), "postgres@localhost");

    // Stored in that order, and loaded so.
    EXPECT_EQ(StoredLogin("01")["User"].toString(), "scott");
    EXPECT_EQ(StoredLogin("02")["User"].toString(), "postgres");
    EXPECT_EQ(StoredLogin("02")["Port"].toInt(), 5432);
    EXPECT_EQ(StoredLogin("02")["dbType"].toInt(), 5);
    EXPECT_EQ(StoredLogin("02")["ExtraParam"].toInt(), 1);
    EXPECT_EQ(StoredLogin("02")["SavePassword"].toInt(-1), 0);
    TConfig::Instance()->Close();
    TLoginManager reloaded;
    ASSERT_EQ(reloaded.Count(), 2);
    EXPECT_EQ(reloaded.GetCaption(1), "postgres@localhost");
    EXPECT_EQ(reloaded.GetLogin(1).ExtraString, "qdbtest");
    EXPECT_EQ(reloaded.GetLogin(0).Time, login.Time);
}

TEST_F(Logins, PasswordsOfTwoLoginsOnOneHostStayApartAndEarlierOnesAreStillFound)
{
    auto secrets = std::make_shared<FakeSecretStore>();
    TLoginManager::SetSecretStore(secrets);
    // Kept under the key of the time when user and service alone told logins apart.
    secrets->Secrets["direct:3:qdb@127.0.0.1"] = "earlier";
    {
        TSettingsStore store;
        ASSERT_TRUE(store.OpenKey("\\Software\\Quendralith\\Logins\\01", true));
        store.WriteString("User", "qdb");
        store.WriteString("Service", "127.0.0.1");
        store.WriteString("ConnType", "PostgreSQL");
        store.WriteInteger("SavePassword", 1);
        store.WriteInteger("Port", 5432);
        store.WriteString("ExtraString", "qdbtest");
    }
    TLoginManager manager;
    ASSERT_EQ(manager.Count(), 1);
    EXPECT_EQ(manager.GetLogin(0).Password, "earlier");
    Add(manager, "qdb", "127.0.0.1", "MySQL", 4, "maria", true, 3306, "qdbtest");
    ASSERT_EQ(manager.Count(), 2);

    TLoginManager reloaded;
    EXPECT_EQ(reloaded.GetLogin(0).Password, "maria");
    EXPECT_EQ(reloaded.GetLogin(1).Password, "earlier");
    reloaded.Delete(1);
    reloaded.Delete(0);
    EXPECT_TRUE(secrets->Secrets.empty()) << "no secret outlives its login";
}

// A login an earlier version saved with the port field's leftover of another engine is found
// again by the next connect, which keeps it without the port and with its password.
TEST_F(Logins, ALeftoverPortOfAnEngineWithoutPortsIsDroppedAtTheNextConnect)
{
    auto secrets = std::make_shared<FakeSecretStore>();
    TLoginManager::SetSecretStore(secrets);
    {
        TLoginManager manager;
        Add(manager, "report", "qdb_pg", "<Using ODBC>", 5, "secret", true, 0);
    }
    ASSERT_EQ(secrets->Secrets.size(), 1u);
    const AnsiString keyWithoutPort = secrets->Secrets.begin()->first;
    {
        TSettingsStore store;
        ASSERT_TRUE(store.OpenKey("\\Software\\Quendralith\\Logins\\01", false));
        store.WriteInteger("Port", 5432);
    }
    secrets->Secrets.clear();
    secrets->Secrets[keyWithoutPort.substr(0, keyWithoutPort.rfind(':')) + ":5432"] = "secret";
    TConfig::Instance()->Close();
    TLoginManager manager;
    ASSERT_EQ(manager.Count(), 1);
    ASSERT_EQ(manager.GetLogin(0).Password, "secret");
    Add(manager, "sales", "127.0.0.1", "PostgreSQL", 5, "", false, 5432);
    Add(manager, "report", "qdb_pg", "<Using ODBC>", 5, "secret", true, 5432);
    ASSERT_EQ(manager.Count(), 2);
    EXPECT_EQ(manager.GetCaption(0), "report@qdb_pg");
    EXPECT_EQ(StoredLogin("01")["Port"].toInt(), 0);
    EXPECT_EQ(StoredLogin("02")["Port"].toInt(), 5432);
    EXPECT_EQ(secrets->Secrets, (std::map<AnsiString, AnsiString>{{keyWithoutPort, "secret"}}))
        << "one secret, under the key of the login as it is now";
    TConfig::Instance()->Close();
    EXPECT_EQ(TLoginManager().GetLogin(0).Password, "secret");
}

TEST_F(Logins, SubkeysAreNumberedWithTwoDigitsAndMore)
{
    TLoginManager manager;
    for (int i = 1; i <= 10; ++i)
        Add(manager, "user" + std::to_string(i), "db", "MySQL");
    EXPECT_EQ(
        TConfig::Instance()->OpenSection("Logins")->GetKeyNames(),
        (std::vector<AnsiString>{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"}));
    EXPECT_EQ(StoredLogin("01")["User"].toString(), "user10");
    EXPECT_EQ(StoredLogin("09")["User"].toString(), "user2");
    EXPECT_EQ(StoredLogin("10")["User"].toString(), "user1");
    TLoginManager reloaded;
    EXPECT_EQ(reloaded.GetCaption(9), "user1@db");
}

TEST_F(Logins, UnsavedPasswordNeverReachesTheFile)
{
    TLoginManager manager;
    Add(manager, "scott", "orcl", "Oracle", 2, "tiger-secret", false);
    EXPECT_EQ(manager.GetLogin(0).Password, "tiger-secret"); // held for this run
    EXPECT_FALSE(StoredLogin("01").contains("Password"));
    EXPECT_FALSE(FileText().contains("tiger-secret"));
    TLoginManager reloaded;
    EXPECT_EQ(reloaded.GetLogin(0).Password, "");
    EXPECT_FALSE(StoredLogin("01").contains("Password"));
}

TEST_F(Logins, SavedPasswordWithoutSecretStoreComesBackScrambled)
{
    const AnsiString password = "pä:ss wörd'1";
    {
        TLoginManager manager;
        Add(manager, "scott", "orcl", "Oracle", 2, password, true);
    }
    EXPECT_TRUE(StoredLogin("01").contains("Password"));
    EXPECT_FALSE(FileText().contains(QString::fromStdString(password)));

    TConfig::Instance()->Close(); // a new run
    TLoginManager reloaded;
    EXPECT_EQ(reloaded.GetLogin(0).Password, password);
    EXPECT_TRUE(reloaded.GetLogin(0).SavePassword);
    TSettingsStore store;
    ASSERT_TRUE(store.OpenKey("\\Software\\Quendralith\\Logins\\01", false));
    EXPECT_EQ(store.ReadString("Password"), ScrambleText(password));
}

TEST_F(Logins, SecretStoreKeepsPasswordsOutOfTheFile)
{
    auto secrets = std::make_shared<FakeSecretStore>();
    TLoginManager::SetSecretStore(secrets);
    TLoginManager manager;
    Add(manager, "scott", "orcl", "Oracle", 2, "tiger", true);
    Add(manager, "sa", "mssql", "MSSQL Server", 3, "sa-pass", true);
    EXPECT_EQ(secrets->Secrets.size(), 2u);
    EXPECT_FALSE(StoredLogin("01").contains("Password"));
    EXPECT_FALSE(StoredLogin("02").contains("Password"));

    TLoginManager reloaded;
    EXPECT_EQ(reloaded.GetLogin(1).Password, "tiger");
    EXPECT_FALSE(StoredLogin("02").contains("Password")); // no empty default written

    // Gone from the list, gone from the secret store.
    reloaded.Delete(1);
    EXPECT_EQ(secrets->Secrets.size(), 1u);
    Add(reloaded, "sa", "mssql", "MSSQL Server", 3, "", false);
    EXPECT_TRUE(secrets->Secrets.empty());
}

TEST_F(Logins, SecretStoreThatDoesNotAnswerLeavesThePasswordInTheFile)
{
    TLoginManager::SetSecretStore(std::make_shared<FakeSecretStore>(false));
    TLoginManager manager;
    Add(manager, "scott", "orcl", "Oracle", 2, "tiger", true);
    TLoginManager reloaded;
    EXPECT_EQ(reloaded.GetLogin(0).Password, "tiger");
    EXPECT_TRUE(StoredLogin("01").contains("Password"));
}

// A password saved while the store did not answer is kept in the file; once the store is back
// the login gives that password, not an older one the store still holds, and reading it asks
// the store nothing (a start with such a login waits on no store).
TEST_F(Logins, PasswordKeptInTheFileWinsOverAnOlderOneInTheStoreAndAsksTheStoreNothing)
{
    auto secrets = std::make_shared<FakeSecretStore>();
    TLoginManager::SetSecretStore(secrets);
    {
        TLoginManager manager;
        Add(manager, "scott", "orcl", "Oracle", 2, "older", true);
    }
    ASSERT_EQ(secrets->Secrets.size(), 1u);
    TLoginManager::SetSecretStore(std::make_shared<FakeSecretStore>(false));
    {
        TLoginManager manager;
        Add(manager, "scott", "orcl", "Oracle", 2, "newer", true);
    }
    ASSERT_TRUE(StoredLogin("01").contains("Password"));

    TLoginManager::SetSecretStore(secrets);
    secrets->Reads = 0;
    TLoginManager reloaded;
    EXPECT_EQ(reloaded.GetLogin(0).Password, "newer");
    EXPECT_EQ(secrets->Reads, 0);

    // The store answering again, the next change of the list moves the password there.
    Add(reloaded, "sys", "orcl", "Oracle", 2, "", false);
    EXPECT_FALSE(StoredLogin("02").contains("Password"));
    EXPECT_EQ(TLoginManager().GetLogin(1).Password, "newer");
}

// The demo login's empty password: saved, and read back, without a word to the store; a
// secret the same entry held before is dropped from the store.
TEST_F(Logins, AnEmptySavedPasswordStaysInTheFileAndAsksTheStoreNothing)
{
    auto secrets = std::make_shared<FakeSecretStore>();
    TLoginManager::SetSecretStore(secrets);
    {
        TLoginManager manager;
        Add(manager, "SYSDBA", "/data/demo.fdb", "Firebird/Interbase", 8, "masterkey", true);
        ASSERT_EQ(secrets->Secrets.size(), 1u);
        Add(manager, "SYSDBA", "/data/demo.fdb", "Firebird/Interbase", 8, "", true);
    }
    EXPECT_TRUE(secrets->Secrets.empty());
    EXPECT_TRUE(StoredLogin("01").contains("Password"));

    secrets->Reads = 0;
    TLoginManager reloaded;
    EXPECT_EQ(reloaded.GetLogin(0).Password, "");
    EXPECT_TRUE(reloaded.GetLogin(0).SavePassword);
    EXPECT_EQ(secrets->Reads, 0);
}

TEST_F(Logins, DeletingTheOnlyLoginLeavesNoSection)
{
    TLoginManager manager;
    Add(manager, "scott", "orcl", "Oracle");
    manager.Current = 0;
    manager.Delete(0);
    EXPECT_EQ(manager.Count(), 0);
    TSettingsStore store;
    EXPECT_FALSE(store.KeyExists("\\Software\\Quendralith\\Logins"));
    TLoginManager reloaded;
    EXPECT_EQ(reloaded.Count(), 0);
}

TEST_F(Logins, PositionOutsideTheListRaises)
{
    TLoginManager manager;
    Add(manager, "scott", "orcl", "Oracle");
    Add(manager, "sys", "orcl", "Oracle");
    EXPECT_EQ(MessageOf([&] { manager.GetLogin(2); }),
              "The login number 2 exceeds maximum list size!");
    EXPECT_EQ(MessageOf([&] { manager.GetCaption(-1); }),
              "The login number -1 exceeds maximum list size!");
    EXPECT_EQ(MessageOf([&] { manager.Delete(2); }),
              "The login number 2 exceeds maximum list size!");
    EXPECT_EQ(manager.Count(), 2);
}

TEST_F(Logins, HandWrittenSubkeyLoadsWithDefaultsAndGetsThem)
{
    TConfig::Instance()->OpenSection("Logins\\01")->WriteString("User", "hand");
    TLoginManager manager;
    ASSERT_EQ(manager.Count(), 1);
    const TLogin login = manager.GetLogin(0);
    EXPECT_EQ(login.User, "hand");
    EXPECT_EQ(login.Service, "");
    EXPECT_FALSE(login.SavePassword);
    EXPECT_EQ(login.Port, 0);
    const QJsonObject stored = StoredLogin("01");
    for (const char* name : {"Service", "SavePassword", "dbType", "ConnType", "ExtraParam",
                             "ExtraString", "Port", "Time"})
        EXPECT_TRUE(stored.contains(name)) << name;
    EXPECT_FALSE(stored.contains("Password"));
}

namespace
{

// The users of a list of logins, in its order.
AnsiString UsersOf(const TLoginManager& logins)
{
    AnsiString users;
    for (int i = 0; i < logins.Count(); ++i)
        users += (i == 0 ? "" : " ") + logins.GetLogin(i).User;
    return users;
}

// A connect as the second program records it: its user is its password's first part.
void AddNamed(TLoginManager& logins, const AnsiString& user)
{
    logins.Add(user, "db.example.org", user + "-secret", 5, "PostgreSQL", 0, "sales", 5432, true);
}

void DeleteNamed(TLoginManager& logins, const AnsiString& user)
{
    for (int i = 0; i < logins.Count(); ++i)
        if (logins.GetLogin(i).User == user)
            return logins.Delete(i);
}

} // namespace

// The second program of the next case: the saved logins of the settings folder it is given,
// read as it starts; each order ("add <user>", "delete <user>") changes them as the connect
// dialog does, and the program answers with its list.
static const bool loginsRegistered = ChildRoles::Register("logins", [] {
    TSettingsStore::SetFolder(qEnvironmentVariable("QDB_CHILD_CONFIG").toStdString());
    TLoginManager::SetSecretStore(nullptr);
    TLoginManager logins;
    std::printf("started with %d\n", logins.Count());
    std::fflush(stdout);
    for (char order[64] = {}; std::fgets(order, sizeof order, stdin);) {
        const QString line = QString::fromUtf8(order).trimmed();
        const AnsiString user = line.section(' ', 1).toStdString();
        if (line.startsWith("add "))
            AddNamed(logins, user);
        else if (line.startsWith("delete "))
            DeleteNamed(logins, user);
        else
            return 0;
        std::printf("%s\n", UsersOf(logins).c_str());
        std::fflush(stdout);
    }
    return 1;
});

// Two programs on one settings folder keep each other's new logins, a login removed in one
// stays removed when the other saves, and the list stays most recent first.
TEST_F(Logins, TwoProgramsOnOneFolderKeepEachOthersLogins)
{
    TLoginManager::SetSecretStore(nullptr);
    TLoginManager first;
    const auto second =
        ChildRoles::Start("logins", {"QDB_CHILD_CONFIG=" + QString::fromStdString(Folder())});
    const auto order = [&](const char* text) {
        second->write(text);
        second->waitForBytesWritten(-1);
        return ChildRoles::ReadLine(*second).toStdString();
    };
    ASSERT_EQ(ChildRoles::ReadLine(*second), "started with 0");

    AddNamed(first, "alice");
    EXPECT_EQ(order("add bob\n"), "bob alice") << "the first program's login stays";
    EXPECT_EQ(TLoginManager().GetLogin(1).Password, "alice-secret") << "with its password";
    AddNamed(first, "carol");
    EXPECT_EQ(UsersOf(first), "carol bob alice") << "the second program's login stays";

    DeleteNamed(first, "alice");
    EXPECT_EQ(order("add dave\n"), "dave carol bob") << "the removed login stays removed";
    EXPECT_EQ(order("delete bob\n"), "dave carol");
    AddNamed(first, "carol");
    EXPECT_EQ(UsersOf(first), "carol dave");
    EXPECT_EQ(order("quit\n"), "");
    second->waitForFinished(-1);
    EXPECT_EQ(second->exitCode(), 0);

    // The file holds both programs' logins, each with its password.
    TConfig::Instance()->Close();
    TLoginManager reloaded;
    ASSERT_EQ(UsersOf(reloaded), "carol dave");
    EXPECT_EQ(reloaded.GetLogin(0).Password, "carol-secret");
    EXPECT_EQ(reloaded.GetLogin(1).Password, "dave-secret");
}

namespace
{

// Tells whether the calls made since it was created ran an event loop: waiting for the
// secret service's answer does, so the program's timers tick meanwhile; a call that does not
// ask the service returns without one.
class TEventLoopProbe
{
  public:
    TEventLoopProbe()
    {
        timer_.setSingleShot(true);
        timer_.callOnTimeout([this] { ran_ = true; });
        timer_.start(0);
    }
    bool Ran() const { return ran_; }

  private:
    QTimer timer_;
    bool ran_ = false;
};

} // namespace

TEST(Keychain, MissingServiceFailsFastAndOnlyOnce)
{
    // A bus that cannot exist: the run must fall back instead of waiting.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quendralith-test-bus");
    TKeychainSecretStore store;
    const TEventLoopProbe first;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(store.Write("direct:5:scott@orcl", "tiger"));
    // Its own short timeout, far below the 25 s the bus gives a missing answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_TRUE(first.Ran()) << "the service was asked once";

    const TEventLoopProbe later;
    EXPECT_EQ(store.Read("direct:5:scott@orcl"), std::nullopt);
    store.Remove("direct:5:scott@orcl");
    EXPECT_FALSE(later.Ran()) << "the service was asked again";
}

// Another program holds the settings folder's lock far longer than a save takes (flock -x for
// 30 s): the login a connect saves waits for it without stopping the program (its timers go on
// ticking), once, for a few seconds, and is then not saved at all, which the user is told.
TEST_F(Logins, ALoginWaitingForAHeldSettingsFolderLetsTheProgramGoOnAndIsNotSavedUnlocked)
{
    TLoginManager manager;
    Add(manager, "first", "db1", "PostgreSQL");
    SettingsNotices::Take();
    const QString before = FileText();

    QProcess holder;
    holder.start("flock",
                 {"-x", "-o", QString::fromStdString(Folder()), "-c", "echo held; sleep 30"});
    ASSERT_TRUE(holder.waitForReadyRead(30000)) << "flock did not take the folder";
    ASSERT_EQ(holder.readLine().trimmed(), "held");

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    QElapsedTimer took;
    took.start();
    // The connect goes on: the login manager leaves the telling to the settings notices.
    Add(manager, "second", "db2", "PostgreSQL");
    const qint64 waited = took.elapsed();
    ticker.stop();

    EXPECT_GT(ticks, 10) << "the program's timers went on while the change waited";
    EXPECT_GE(waited, TSettingsLock::LongestWaitSeconds * 1000 - 100);
    EXPECT_LT(waited, 2 * TSettingsLock::LongestWaitSeconds * 1000) << "one wait, not one a step";
    EXPECT_EQ(FileText(), before) << "nothing was written without the lock";
    const std::vector<AnsiString> told = SettingsNotices::Take();
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_NE(told[0].find(TSettingsLock::HeldElsewhereText(Folder())), AnsiString::npos);

    // Once the other program lets go, the next login is saved as ever.
    holder.kill();
    holder.waitForFinished();
    TConfig::Instance()->Close();
    TLoginManager again;
    Add(again, "third", "db3", "PostgreSQL");
    EXPECT_TRUE(FileText().contains("third"));
    EXPECT_FALSE(FileText().contains("second"));
}
