// Finding the kind of server behind an ODBC data source from its driver text, the list of
// data sources, and the remembered servers of each connection type.
#include "core/access/Connect.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/settings/TSettingsStore.h"
#include "support/TestServers.h"

namespace
{

using Sources = std::vector<std::pair<AnsiString, AnsiString>>;

void WriteSources(const AnsiString& path, const Sources& sources)
{
    std::ofstream out(path);
    out << "[ODBC Data Sources]\n";
    for (const auto& [name, driver] : sources)
        out << name << "=" << driver << "\n";
    for (const auto& [name, driver] : sources)
        out << "\n[" << name << "]\nDriver=" << driver << "\n";
}

// Runs the checks with unixODBC pointed at data-source lists of the test's own: a user list
// and a system folder, either of which may be left out. unixODBC reads where the system lists
// are once per process, so the checks run in a process started afresh for them (the test
// runs again there up to this call); its failed checks come back as its error output.
void WithPrivateOdbcLists(const Sources& user, const Sources& system,
                          const std::function<void()>& checks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const QTemporaryDir dir;
            const AnsiString folder = dir.path().toStdString();
            const AnsiString userFile = folder + "/user-odbc.ini";
            if (!user.empty())
                WriteSources(userFile, user);
            if (!system.empty())
                WriteSources(folder + "/odbc.ini", system);
            setenv("ODBCINI", userFile.c_str(), 1); // a missing file: no user list at all
            setenv("ODBCSYSINI", folder.c_str(), 1);
            ::testing::TestPartResultArray failures;
            {
                const ::testing::ScopedFakeTestPartResultReporter reporter(&failures);
                checks();
            }
            for (int i = 0; i < failures.size(); ++i)
                std::fprintf(stderr, "%s\n", failures.GetTestPartResult(i).message());
            std::exit(failures.size() == 0 ? EXIT_SUCCESS : EXIT_FAILURE);
        },
        ::testing::ExitedWithCode(EXIT_SUCCESS), "");
}

} // namespace

TEST(Connect, DriverTextDecidesTheServerType)
{
    const Sources user = {{"ds_mssql", "SQL Server Native Client with Oracle gateway"},
                          {"ds_oracle", "Oracle 21 ODBC driver"},
                          {"ds_pg", "PostgreSQL Unicode"},
                          {"ds_mysql", "MySQL ODBC 8.0 Unicode Driver"},
                          {"ds_maria", "MariaDB Unicode"},
                          {"ds_db2", "IBM DB2 ODBC DRIVER"},
                          {"ds_informix", "IBM INFORMIX ODBC DRIVER"},
                          {"ds_firebird", "Firebird/InterBase(r) driver"},
                          {"ds_interbase", "InterBase 2020"},
                          {"ds_anywhere", "SQL Anywhere 17"},
                          {"ds_sybase", "Adaptive Server Enterprise (Sybase)"},
                          {"ds_sqlite", "SQLite3"},
                          {"ds_both", "  Firebird  "}};
    const Sources system = {{"ds_both", "Oracle"}, {"sys_oracle", "Oracle in OraClient19Home1"}};
    const std::pair<const char*, ServerType> cases[] = {
        {"ds_mssql", stype::MSSQL},        {"ds_oracle", stype::Oracle},
        {"ds_pg", stype::PostgreSQL},      {"ds_mysql", stype::MySQL},
        {"ds_maria", stype::MySQL},        {"ds_db2", stype::DB2},
        {"ds_informix", stype::Informix},  {"ds_firebird", stype::Firebird},
        {"ds_interbase", stype::Firebird}, {"ds_anywhere", stype::Sybase},
        {"ds_sybase", stype::Sybase},      {"ds_sqlite", stype::Other},
        {"ds_both", stype::Firebird}, // the user's list first
        {"sys_oracle", stype::Oracle},     {"no_such_source", stype::Other},
    };
    WithPrivateOdbcLists(user, system, [&] {
        for (const auto& [source, type] : cases)
            EXPECT_EQ(ServerTypeFromDataSource(source), type) << source;
    });
}

TEST(Connect, SystemSourceIsFoundWithoutAnyUserList)
{
    WithPrivateOdbcLists({}, {{"sys_only", "Oracle 19 ODBC driver"}}, [] {
        EXPECT_EQ(ServerTypeFromDataSource("sys_only"), stype::Oracle);
        TStrings names{"stale"};
        LoadDataSourceNames(&names);
        EXPECT_EQ(names.Lines(), std::vector<AnsiString>{"sys_only"});
    });
}

TEST(Connect, DataSourceNamesListTheUsersFirstAndRepeatANameInBoth)
{
    WithPrivateOdbcLists(
        {{"u1", "SQLite3"}, {"same", "SQLite3"}}, {{"s1", "SQLite3"}, {"same", "SQLite3"}}, [] {
            TStrings names{"stale"};
            LoadDataSourceNames(&names);
            EXPECT_EQ(names.Lines(), (std::vector<AnsiString>{"u1", "same", "s1", "same"}));
        });
}

// The data sources of the test run, one per Debian driver.
TEST(Connect, TestRunSourcesAreKnownByTheirDrivers)
{
    QDB_NEED(source, TestServers::OdbcDataSource("qdb_pg"));
    EXPECT_EQ(ServerTypeFromDataSource("qdb_pg"), stype::PostgreSQL);
    EXPECT_EQ(ServerTypeFromDataSource("qdb_my"), stype::MySQL);
    EXPECT_EQ(ServerTypeFromDataSource("qdb_sqlite"), stype::Other);
    EXPECT_EQ(ServerTypeFromDataSource("qdb_ifx"), stype::Informix);
    TStrings names;
    LoadDataSourceNames(&names);
    EXPECT_EQ(names.Lines(),
              (std::vector<AnsiString>{"qdb_pg", "qdb_my", "qdb_sqlite", "qdb_ifx"}));
}

TEST(Connect, RememberedServersLiveUnderTheirTypesKey)
{
    QTemporaryDir dir;
    TSettingsStore::SetFolder(dir.path().toStdString());
    TStrings list{"stale"};
    LoadRememberedServers(&list, ctype::Firebird);
    EXPECT_EQ(list.Count(), 0);

    RememberServer(ctype::Firebird, "db.example/3051:/data/a.fdb");
    RememberServer(ctype::Firebird, "/data/b.fdb");
    RememberServer(ctype::Firebird, "/data/b.fdb");
    RememberServer(ctype::MySQL, "my.example");
    LoadRememberedServers(&list, ctype::Firebird);
    std::vector<AnsiString> firebird = list.Lines();
    std::sort(firebird.begin(), firebird.end());
    EXPECT_EQ(firebird, (std::vector<AnsiString>{"/data/b.fdb", "db.example/3051:/data/a.fdb"}));
    LoadRememberedServers(&list, ctype::MySQL);
    EXPECT_EQ(list.Lines(), std::vector<AnsiString>{"my.example"});

    TSettingsStore store;
    ASSERT_TRUE(store.OpenKey("\\Software\\Quendralith\\DB\\Firebird/Interbase", false));
    EXPECT_TRUE(store.ReadBool("/data/b.fdb"));
    store.CloseKey();
    TSettingsStore::SetFolder("");
}
