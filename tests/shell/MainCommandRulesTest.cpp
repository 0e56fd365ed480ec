/*
 * Checks the rules behind the main window's commands. Each test gives plain inputs to one rule and
 * compares the whole result with an expected value: which connection-dependent commands a
 * connection turns on, which entry the databases box selects, how a recent connection is written
 * and which picture it gets, how clipboard text becomes a date value, how tiles split an area, and
 * how window kinds map to form names. The transaction tests run TTransactionControl against
 * FakeServer, whose open flag and refusals the test sets directly, and check the control's State
 * after each call.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "core/EDatabaseError.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/settings/TLogin.h"
#include "core/ui/TDM.h"
#include "dialects/TStandard.h"
#include "shell/ClipboardDateTime.h"
#include "shell/TChildFactories.h"
#include "shell/TConnectionActions.h"
#include "shell/TRecentConnections.h"
#include "shell/TTransactionControl.h"
#include "shell/TWindowArrangement.h"

namespace
{
using States = std::map<std::string, bool>;

// The commands a connection decides, all off; each case names those it turns on.
States AllOff()
{
    // The fourteen connection-dependent commands, all present as keys. "actDictionary" is not
    // among them, so the map only holds it when With is asked for it.
    States states;
    for (const char* name : {"actTables", "actObjects", "actIndexes", "actConstraints", "actUsers",
                             "actSessions", "actTablespaces", "actJavaObjects", "actDBLinks",
                             "actDirectories", "actDomains", "actJobs", "actSynonyms", "actBDE"})
        states[name] = false;
    return states;
}

// Starts from AllOff and turns on each named command. Comparing maps checks both keys and values,
// so a case without the dictionary flag also expects the "actDictionary" key to be absent.
States With(std::initializer_list<const char*> on, bool dictionary = false)
{
    States states = AllOff();
    for (const char* name : on)
        states[name] = true;
    if (dictionary)
        states["actDictionary"] = true;
    return states;
}
} // namespace

TEST(TConnectionActionsTest, EachServerKindOffersItsCommands)
{
    // The plain catalog set, which the SQL Server and ODBC cases share.
    const auto catalog = {"actTables", "actObjects", "actIndexes", "actConstraints", "actUsers"};
    const struct {
        const char* Name;
        TConnectionFacts Facts;
        States Expected;
    } cases[] = {
        {"no connection", {stype::None, ctype::None, false, false}, AllOff()},
        {"Oracle",
         {stype::Oracle, ctype::Oracle, true, false},
         With({"actTables", "actObjects", "actIndexes", "actConstraints", "actUsers", "actSessions",
               "actTablespaces", "actJavaObjects", "actDBLinks", "actDirectories", "actDomains",
               "actJobs", "actSynonyms"},
              true)},
        {"SQL Server", {stype::MSSQL, ctype::MSSQL, true, false}, With(catalog)},
        {"MySQL",
         {stype::MySQL, ctype::MySQL, true, false},
         With({"actTables", "actObjects", "actIndexes", "actUsers", "actSessions"})},
        {"PostgreSQL 7.4",
         {stype::PostgreSQL, ctype::PostgreSQL, true, false},
         With({"actTables", "actObjects", "actIndexes", "actConstraints", "actUsers",
               "actDomains"})},
        {"PostgreSQL 7.5",
         {stype::PostgreSQL, ctype::PostgreSQL, true, true},
         With({"actTables", "actObjects", "actIndexes", "actConstraints", "actUsers", "actDomains",
               "actTablespaces"})},
        {"Firebird",
         {stype::Firebird, ctype::Firebird, true, false},
         With({"actTables", "actObjects", "actIndexes", "actConstraints", "actUsers",
               "actDomains"})},
        {"DB2",
         {stype::DB2, ctype::DB2, true, false},
         With({"actTables", "actObjects", "actIndexes", "actConstraints", "actUsers",
               "actTablespaces", "actSynonyms"})},
        {"Informix through the BDE, no dialect",
         {stype::Informix, ctype::BDE, false, false},
         With({"actBDE"})},
        {"other through ODBC", {stype::Other, ctype::ODBC, true, false}, With(catalog)},
    };
    // Only the Oracle case asks for the dictionary flag, so only it expects an "actDictionary"
    // entry in what States returns.
    for (const auto& c : cases)
        EXPECT_EQ(TConnectionActions::States(c.Facts), c.Expected) << c.Name;
}

TEST(TConnectionActionsTest, TheDatabasesBoxChoosesItsEntryByServerKind)
{
    // Index 0 is the fallback. Matches ignore case: "SALES" selects "sales" at 3, the PostgreSQL
    // case selects "PUBLIC" at 2, and SQL Server selects "Master" at 1.
    const std::vector<AnsiString> entries{"information_schema", "Master", "PUBLIC", "sales", "qdb"};
    // Expected is the index to select; nullopt means the box's current selection is kept.
    const struct {
        const char* Name;
        ServerType Server;
        ConnectionType Connection;
        AnsiString CurrentUser;
        AnsiString SavedDatabase;
        std::optional<int> Expected;
    } cases[] = {
        {"PostgreSQL takes public", stype::PostgreSQL, ctype::PostgreSQL, "qdb", "", 2},
        {"MySQL takes the current database", stype::MySQL, ctype::MySQL, "SALES", "", 3},
        {"Oracle takes the user", stype::Oracle, ctype::Oracle, "qdb", "", 4},
        {"an unknown user gives the first", stype::Oracle, ctype::Oracle, "scott", "", 0},
        {"SQL Server takes master", stype::MSSQL, ctype::MSSQL, "", "", 1},
        {"SQL Server takes the saved database", stype::MSSQL, ctype::MSSQL, "", "sales", 3},
        {"a saved database not found gives the first", stype::MSSQL, ctype::MSSQL, "", "gone", 0},
        {"SQL Server through ODBC keeps its selection", stype::MSSQL, ctype::ODBC, "", "sales",
         std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TConnectionActions::DatabaseToSelect(c.Server, c.Connection, entries,
                                                       c.CurrentUser, c.SavedDatabase),
                  c.Expected)
            << c.Name;
    // Four server kinds show the databases box and the six below do not.
    for (ServerType server : {stype::Oracle, stype::MSSQL, stype::MySQL, stype::PostgreSQL})
        EXPECT_TRUE(TConnectionActions::ShowsDatabasesBox(server)) << int(server);
    for (ServerType server :
         {stype::None, stype::Other, stype::DB2, stype::Sybase, stype::Firebird, stype::Informix})
        EXPECT_FALSE(TConnectionActions::ShowsDatabasesBox(server)) << int(server);
}

TEST(TRecentConnectionsTest, EntriesKeepTypesApartInTextAndPicture)
{
    // Every entry shares one user and service, so only the connection type and server kind change
    // the text and picture.
    const auto login = [](const char* type, ServerType server) {
        TLogin entry;
        entry.User = "scott";
        entry.Service = "orcl";
        entry.ConnType = type;
        entry.DbType = server;
        return entry;
    };
    // The texts are compared exactly, including the trailing spaces: one space after the ODBC
    // entries and two after the BDE entry.
    const struct {
        TLogin Login;
        AnsiString Text;
        int Image;
    } cases[] = {
        {login("Oracle", stype::Oracle), "scott@orcl (Oracle)", 1},
        {login("<Using ODBC>", stype::Oracle), "scott@orcl (Oracle through ODBC) ", 8},
        {login("<Using BDE>", stype::Oracle), "scott@orcl (Oracle)  ", 8},
        {login("<Using ODBC>", stype::Other), "scott@orcl (ODBC) ", 0},
        {login("<Using ODBC>", stype::None), "scott@orcl ", -1},
        {login("PostgreSQL", stype::None), "scott@orcl", -1},
        {login("PostgreSQL", stype::PostgreSQL), "scott@orcl (PostgreSQL)", 4},
        {login("MySQL", stype::MySQL), "scott@orcl (MySQL)", 3},
        {login("Firebird/Interbase", stype::Firebird), "scott@orcl (Firebird)", 7},
        {login("<Using ODBC>", stype::Informix), "scott@orcl (Informix through ODBC) ", 15},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TRecentConnections::EntryText(c.Login), c.Text) << c.Login.ConnType;
        EXPECT_EQ(TDM::DBImageIndex(c.Login), c.Image) << c.Login.ConnType;
        // The icon is null exactly when the picture index falls outside DBImageList. For example,
        // -1 for a login with no server kind gives a null icon.
        EXPECT_EQ(TRecentConnections::EntryIcon(c.Login).isNull(),
                  c.Image < 0 || c.Image >= TDM::Instance().DBImageList.size())
            << c.Login.ConnType;
    }
}

TEST(ClipboardDateTimeTest, ReadsANumberOrFallsBackToNow)
{
    // The C locale makes "." the decimal separator, whatever the machine's locale is.
    QLocale::setDefault(QLocale::c());
    // Any value is fine here; it only has to come back unchanged when the text cannot be read.
    const double now = 45000.5;
    EXPECT_DOUBLE_EQ(ClipboardDateTime("2.25", now), 2.25);
    EXPECT_DOUBLE_EQ(ClipboardDateTime("", now), now);
    EXPECT_DOUBLE_EQ(ClipboardDateTime("yesterday", now), now);
    // 25 characters: only the first 19 are read.
    EXPECT_DOUBLE_EQ(ClipboardDateTime("1234567890.1234567891234", now), 1234567890.12345678);
    // The first 19 characters are all digits, so the trailing "x" is cut off before parsing and
    // the number is read instead of falling back to now.
    EXPECT_DOUBLE_EQ(ClipboardDateTime("1234567890123456789x", now), 1234567890123456789.0);
}

TEST(TWindowArrangementTest, TilesMakeBandsOrColumnsThatFillTheArea)
{
    // Three bands over a height of 601 give 200, 200 and 201: the last band takes the remainder,
    // so the bands fill the area with no gap. Two columns split 900 into 450 each. A count of zero
    // gives no rectangles.
    const QRect area(0, 0, 900, 601);
    EXPECT_EQ(TWindowArrangement::TileHorizontally(area, 3),
              (std::vector<QRect>{{0, 0, 900, 200}, {0, 200, 900, 200}, {0, 400, 900, 201}}));
    EXPECT_EQ(TWindowArrangement::TileVertically(area, 2),
              (std::vector<QRect>{{0, 0, 450, 601}, {450, 0, 450, 601}}));
    EXPECT_TRUE(TWindowArrangement::TileVertically(area, 0).empty());
}

TEST(TChildFactoriesTest, EveryKindHasItsFormName)
{
    // Nothing is registered in this test, so Create gives null for every kind. The name checks
    // confirm that FormName and KindOfForm undo each other.
    EXPECT_EQ(TChildFactories::AllKinds().size(), 16u);
    for (ChildKind kind : TChildFactories::AllKinds()) {
        const AnsiString name = TChildFactories::FormName(kind);
        EXPECT_TRUE(name.starts_with("_Child")) << name;
        EXPECT_EQ(TChildFactories::KindOfForm(name), kind);
        EXPECT_FALSE(TChildFactories::IsRegistered(kind));
        EXPECT_EQ(TChildFactories::Create(kind, nullptr, nullptr), nullptr);
    }
    EXPECT_EQ(TChildFactories::FormName(ChildKind::ERDiagrams), "_ChildERDiagrams");
    EXPECT_FALSE(TChildFactories::KindOfForm("_ChildWin"));
}

namespace
{
// A server session whose transaction state and failures the test decides.
class FakeServer : public IBaseConnection
{
  public:
    // The base is built with a null argument.
    FakeServer() : IBaseConnection(nullptr) {}
    // Reports the flag that the test sets, so the test can end a transaction behind the control's
    // back.
    bool InTransaction() override { return open; }
    void Close() override {}
    void StartTransaction() override { open = true; }
    void Commit() override { Finish(); }
    void Rollback() override { Finish(); }
    int Execute(const AnsiString&) override { return 0; }
    int GetMajorVersion() override { return 15; }
    int GetMinorVersion() override { return 0; }

    bool open = false;
    // The server refuses the next commit or rollback; the transaction stays open or not.
    std::optional<bool> failKeepingOpen;

  private:
    // On a refusal, the transaction is left in the state the test chose, and then the error is
    // thrown, so the control has to read the server after the failure. Without a refusal, the
    // transaction simply closes.
    void Finish()
    {
        if (failKeepingOpen) {
            open = *failKeepingOpen;
            failKeepingOpen.reset();
            throw EDatabaseError("refused by the server");
        }
        open = false;
    }
};

using State = TTransactionControl::State;
// States are compared as whole values. Idle has only the first flag set and Open has the other
// three.
const State Idle{true, false, false, false};
const State Open{false, true, true, true};

class TTransactionControlTest : public ::testing::Test
{
  protected:
    // The connection gets the shared fake session and a TStandard dialect. TheTickWaitsForADialect
    // removes the dialect to show that Tick needs it.
    void SetUp() override
    {
        connection.ServerType = stype::PostgreSQL;
        connection.Connection = server;
        connection.SQL = std::make_shared<TStandard>(nullptr);
    }
    // Shared, so the test keeps its own handle to the same session it hands to the connection.
    std::shared_ptr<FakeServer> server = std::make_shared<FakeServer>();
    TManagedConnection connection;
    TTransactionControl control;
};
} // namespace

TEST_F(TTransactionControlTest, StartCommitAndRollbackFollowTheServer)
{
    EXPECT_EQ(control.Current(), Idle);
    control.Start(&connection);
    EXPECT_TRUE(server->open);
    EXPECT_EQ(control.Current(), Open);
    control.Commit(&connection);
    EXPECT_EQ(control.Current(), Idle);

    control.Start(&connection);
    control.Rollback(&connection);
    EXPECT_FALSE(server->open);
    EXPECT_EQ(control.Current(), Idle);
}

TEST_F(TTransactionControlTest, AFailedCommitLeavesWhatTheServerReports)
{
    control.Start(&connection);
    // With true, the commit fails and the session stays open, so the control must stay Open. The
    // next case sets false, so the rollback fails but still closes the session, and the control
    // goes Idle.
    server->failKeepingOpen = true;
    EXPECT_THROW(control.Commit(&connection), EDatabaseError);
    EXPECT_EQ(control.Current(), Open) << "the transaction is still open: Commit stays";

    server->failKeepingOpen = false;
    EXPECT_THROW(control.Rollback(&connection), EDatabaseError);
    EXPECT_EQ(control.Current(), Idle) << "the server ended it while failing";
}

TEST_F(TTransactionControlTest, NothingHappensWithoutAConnectionOrATransaction)
{
    TManagedConnection none;
    control.Start(&none);
    EXPECT_EQ(control.Current(), Idle);

    control.Start(&connection);
    control.Start(&connection); // already open: nothing more
    EXPECT_EQ(control.Current(), Open);

    server->open = false; // ended elsewhere, e.g. by an editor
    // The server already reports no transaction, so Commit changes nothing. The control only
    // catches up on the next Tick.
    control.Commit(&connection);
    EXPECT_EQ(control.Current(), Open) << "no transaction to commit: the tick brings it in line";
    control.Tick(&connection);
    EXPECT_EQ(control.Current(), Idle);
}

TEST_F(TTransactionControlTest, TheTickWaitsForADialect)
{
    control.Start(&connection);
    server->open = false;
    // Without a dialect, Tick leaves the State as it was, even though the server has closed the
    // transaction.
    connection.SQL.reset();
    control.Tick(&connection);
    EXPECT_EQ(control.Current(), Open) << "no dialect: the timer keeps running, nothing changes";
}
