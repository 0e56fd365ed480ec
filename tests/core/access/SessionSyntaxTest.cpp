// A connection reads statement text as its session does, step by step as the user changes the
// session's string setting: PostgreSQL's standard_conforming_strings as the server reports it
// (a SET, SET LOCAL and its transaction's end, a savepoint rolled back to, set_config in a
// query, DISCARD ALL, a new session), MariaDB's NO_BACKSLASH_ESCAPES as the status of each
// statement's end tells it (but for SET STATEMENT ... FOR, whose end tells its own statement's).
// After each step the reading is compared with what the server says of the setting, and the windows
// are told exactly when it changed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "core/access/TDatabaseManager.h"
#include "core/access/TReadingChanges.h"
#include "core/client/TClientConnection.h"
#include "support/ClientRows.h"
#include "support/RegisterConnection.h"
#include "support/TestServers.h"

namespace
{

// A statement of the user's and whether the session reads a backslash in a plain literal as an
// escape after it. A statement written with a leading "?" is opened and its rows read, "~"
// stands for a new session (the connection closed and opened again).
struct TStep {
    const char* Statement;
    bool Escapes;
};

struct TServerCase {
    const char* Name;
    TClientKind Kind;
    ConnectionType Connection;
    ServerType Type;
    // What the server says: "1" while a backslash escapes.
    const char* Asked;
    std::vector<TStep> Steps;
};

void PrintTo(const TServerCase& c, std::ostream* out)
{
    *out << c.Name;
}

const TServerCase Cases[] = {
    {"PostgreSQL",
     TClientKind::PostgreSQL,
     ctype::PostgreSQL,
     stype::PostgreSQL,
     "select (current_setting('standard_conforming_strings') = 'off')::int",
     {{"set standard_conforming_strings = off", true},
      {"set standard_conforming_strings = off", true},
      {"reset standard_conforming_strings", false},
      {"begin", false},
      {"set local standard_conforming_strings = off", true},
      {"rollback", false},
      {"begin", false},
      {"set standard_conforming_strings = off", true},
      {"savepoint s", true},
      {"set standard_conforming_strings = on", false},
      {"rollback to savepoint s", true},
      {"rollback", false},
      {"?select set_config('standard_conforming_strings', 'off', false)", true},
      {"discard all", false},
      {"set standard_conforming_strings to off", true},
      {"~", false}}},
    {"MariaDB",
     TClientKind::MySQL,
     ctype::MySQL,
     stype::MySQL,
     "select (@@session.sql_mode not like '%NO_BACKSLASH_ESCAPES%') + 0",
     {{"set sql_mode = 'NO_BACKSLASH_ESCAPES'", false},
      {"set sql_mode = concat(@@sql_mode, ',ANSI_QUOTES')", false},
      {"set session sql_mode = default", true},
      {"set @@session.sql_mode = 'STRICT_ALL_TABLES,NO_BACKSLASH_ESCAPES'", false},
      {"start transaction", false},
      {"set sql_mode = ''", true},
      {"rollback", true},
      {"?set statement sql_mode = 'NO_BACKSLASH_ESCAPES' for select 1", true},
      {"?select 2", true},
      {"set sql_mode = 'NO_BACKSLASH_ESCAPES'", false},
      {"?set statement sql_mode = '' for select 3", false},
      {"set statement sql_mode = '' for do 4", false},
      {"~", true}}},
};

class SessionSyntaxTest : public ::testing::TestWithParam<TServerCase>
{
  protected:
    void SetUp() override
    {
        TDatabaseManager::ReleaseInstance();
        QDB_NEED(params, GetParam().Kind == TClientKind::PostgreSQL ? TestServers::PostgreSQL()
                                                                    : TestServers::MariaDB());
        component = RegisterConnection(GetParam().Kind, params,
                                       {GetParam().Connection, GetParam().Type, params.Server,
                                        params.User, params.Database, params.Port});
    }
    void TearDown() override { TDatabaseManager::ReleaseInstance(); }

    void Run(const AnsiString& statement)
    {
        TClientConnection& client = component->Client();
        if (statement == "~") {
            component->Close();
            component->Open();
        } else if (statement.starts_with("?")) {
            RowsAsText(*client.Open(statement.substr(1)));
        } else {
            client.Execute(statement);
        }
    }
    // What the server says of the setting now.
    bool ServerEscapes()
    {
        const std::vector<AnsiString> rows =
            RowsAsText(*component->Client().Open(GetParam().Asked));
        EXPECT_EQ(rows.size(), 1u);
        return !rows.empty() && rows[0] == "1";
    }
    static TSQLSyntax Syntax() { return TDatabaseManager::Instance()->GetCurrent()->Syntax(); }

    TCustomConnection* component = nullptr;
};

} // namespace

TEST_P(SessionSyntaxTest, TheReadingFollowsTheSessionsStringSetting)
{
    const TSQLSyntax family =
        GetParam().Kind == TClientKind::PostgreSQL ? TSQLSyntax::PostgreSQL : TSQLSyntax::MySQL;
    EXPECT_TRUE(Syntax().SameReading(family)) << "a new session reads as the server's default";
    QSignalSpy told(TReadingChanges::Instance(), &TReadingChanges::Changed);
    bool escapes = family.BackslashEscapes();
    for (const TStep& step : GetParam().Steps) {
        Run(step.Statement);
        const TSQLSyntax read = Syntax();
        QCoreApplication::processEvents();
        EXPECT_EQ(read, family.Family()) << step.Statement;
        EXPECT_EQ(read.BackslashEscapes(), step.Escapes) << step.Statement;
        EXPECT_EQ(told.count() > 0, step.Escapes != escapes)
            << step.Statement << ": the windows are told when the reading changed";
        told.clear();
        EXPECT_EQ(ServerEscapes(), step.Escapes) << step.Statement << ": as the server says";
        escapes = step.Escapes;
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, SessionSyntaxTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });
