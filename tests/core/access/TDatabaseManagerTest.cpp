/*
 * Exercises the connection manager singleton, which keeps a list of entries beginning with an
 * empty one and marks one entry as current. SetUp and TearDown release the instance around each
 * test, so every test starts from only the empty entry. The installed dialect factory records each
 * entry it is asked for and throws for Informix. Connected hands the manager a component opened
 * over a stub driver. The tests check that equal attributes reuse an entry, that entries keep
 * their addresses, and that an entry becomes current even when its dialect fails.
 */
#include "core/access/TDatabaseManager.h"

#include <gtest/gtest.h>

#include "core/Exception.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"
#include "support/TStubDriver.h"

namespace
{

class TDatabaseManagerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        TDatabaseManager::ReleaseInstance();
        // Stands in for dialect creation. The throw models a server type that has no dialect.
        TDatabaseManager::SetDialectFactory([this](TManagedConnection* entry) {
            dialectCalls.push_back(entry);
            if (entry->ServerType == stype::Informix)
                throw Exception("Not defined database type");
        });
    }
    void TearDown() override
    {
        // The factory captures this fixture, so it is removed before the fixture is destroyed and
        // the instance released.
        TDatabaseManager::SetDialectFactory(nullptr);
        TDatabaseManager::ReleaseInstance();
    }

    // A connected component over a stub driver, owned by the manager like a real one.
    TCustomConnection* Connected(TStubDriver** driverOut = nullptr)
    {
        auto driver = std::make_unique<TStubDriver>();
        if (driverOut)
            *driverOut = driver.get();
        // The manager owns the component; the returned raw pointer stays valid only while the
        // manager instance lives.
        auto* component = manager()->Own(std::make_unique<TCustomConnection>(std::move(driver)));
        component->Open();
        return component;
    }
    static TDatabaseManager* manager() { return TDatabaseManager::Instance(); }

    std::vector<TManagedConnection*> dialectCalls;
};

// A and B differ in connection type, host and database, so adding one never matches the other's
// entry.
const Attributes A{ctype::PostgreSQL, stype::PostgreSQL, "hostA", "u", "db"};
const Attributes B{ctype::MySQL, stype::MySQL, "hostB", "u", "mysql"};

} // namespace

TEST_F(TDatabaseManagerTest, StartsWithTheEmptyEntry)
{
    EXPECT_EQ(manager()->Connections().size(), 1u);
    EXPECT_EQ(manager()->GetServerType(), stype::None);
    EXPECT_EQ(manager()->GetConnectionType(), ctype::None);
    EXPECT_FALSE(manager()->GetSQL());
    EXPECT_FALSE(manager()->GetConnection());
    EXPECT_EQ(manager()->GetCurrent(), &manager()->Connections().front());
}

TEST_F(TDatabaseManagerTest, EqualConnectReusesItsEntryAndAdoptsTheFreshSession)
{
    TStubDriver* firstDriver = nullptr;
    TCustomConnection* first = Connected(&firstDriver);
    manager()->AddConnection(first, A);
    TManagedConnection* a = manager()->GetCurrent();
    ASSERT_EQ(dialectCalls.size(), 1u);
    EXPECT_EQ(dialectCalls[0], a);
    EXPECT_EQ(a->Connection->GetComponent(), first);

    manager()->AddConnection(Connected(), B);
    // Closing here mimics what the next connect does first, so reusing `a` starts from a closed
    // session.
    a->Connection->Close(); // what the next connect does to the current connection first

    TStubDriver* secondDriver = nullptr;
    TCustomConnection* second = Connected(&secondDriver);
    manager()->AddConnection(second, A);

    EXPECT_EQ(manager()->Connections().size(), 3u);
    EXPECT_EQ(manager()->GetCurrent(), a);
    // Two dialect calls, for `a` and for B's entry. Matching A again creates no dialect.
    EXPECT_EQ(dialectCalls.size(), 2u); // no new dialect for the reused entry
    // The entry keeps its component, which now runs the session just opened: no reconnect,
    // and the surplus component holds no session any more.
    EXPECT_EQ(a->Connection->GetComponent(), first);
    EXPECT_TRUE(first->Connected());
    EXPECT_FALSE(second->Connected());
    a->Connection->Execute("select 1");
    EXPECT_EQ(secondDriver->statements, 1);
    // The statement reached the second driver and it connected once, which shows the first
    // component now runs the second one's session without reconnecting.
    EXPECT_EQ(secondDriver->connects, 1);
}

TEST_F(TDatabaseManagerTest, EntriesNeverMove)
{
    TManagedConnection* empty = manager()->GetCurrent();
    std::vector<TManagedConnection*> entries;
    // Pointers are taken as entries are added and read only after all 30 adds, so each must still
    // address its own entry.
    for (int i = 0; i < 30; ++i) {
        manager()->AddConnection(Connected(), {ctype::PostgreSQL, stype::PostgreSQL,
                                               "host" + std::to_string(i), "u", ""});
        entries.push_back(manager()->GetCurrent());
    }
    EXPECT_EQ(manager()->Connections().size(), 31u);
    EXPECT_EQ(empty, &manager()->Connections().front());
    EXPECT_EQ(empty->ConnectionType, ctype::None);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(entries[i]->Server, "host" + std::to_string(i));
}

TEST_F(TDatabaseManagerTest, ServerTypeWithoutDialectStillBecomesCurrent)
{
    const Attributes informix{ctype::ODBC, stype::Informix, "ifx", "u", ""};
    // The factory's throw passes out of AddConnection, yet the entry was already added and made
    // current, with a connection and no SQL dialect.
    EXPECT_THROW(manager()->AddConnection(Connected(), informix), Exception);
    TManagedConnection* entry = manager()->GetCurrent();
    EXPECT_EQ(entry->ServerType, stype::Informix);
    EXPECT_FALSE(entry->SQL);
    EXPECT_TRUE(entry->Connection);

    manager()->AddConnection(Connected(), B);
    // Adding Informix again matches the existing entry, so the factory is not called and nothing
    // throws, and that entry becomes current again.
    EXPECT_NO_THROW(manager()->AddConnection(Connected(), informix));
    EXPECT_EQ(manager()->GetCurrent(), entry);
}
