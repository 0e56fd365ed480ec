// The transaction commands a user types into the SQL editor (BEGIN, START TRANSACTION, SET
// TRANSACTION, COMMIT, ROLLBACK, END, ABORT, SAVEPOINT, RELEASE, ROLLBACK TO) are the user's own:
// they run on the user's session as the server reads them, never inside a transaction of the
// window's, and the window's transaction state follows. A table of cases is run statement by
// statement and as one script, every question answered Yes, and compared with the server's own
// client on one session (psql, mariadb): the rows stored and whether a transaction is open after
// each statement. Firebird, which has no such client here, is held to the same table.
#include "SQLEditorWindowFixture.h"
#include "TEditorServer.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/text/TextRoutines.h"
#include "support/RegisterConnection.h"
#include "support/TServerClient.h"
#include "support/TestServers.h"

namespace
{

// Statements run in order on one session against a table t{s} (one integer column v, empty at
// first), "{s}" standing for each side's suffix and a leading "!" marking a transaction command;
// the rows stored at the end, and whether a transaction is open after each statement ('1') or
// not ('0').
struct TCase {
    const char* Name;
    std::vector<const char*> Steps;
    const char* Stored;
    const char* Open;
};

const std::vector<TCase>& PgCases()
{
    static const std::vector<TCase> cases = {
        {"cursor",
         {"insert into t{s} values (1), (2), (3)", "!begin",
          "declare c{s} cursor for select v from t{s} order by v", "fetch 2 from c{s}",
          "close c{s}", "!commit"},
         "1,2,3",
         "011110"},
        {"rollback", {"!begin", "insert into t{s} values (10)", "!rollback"}, "", "110"},
        {"savepoints",
         {"!start transaction isolation level repeatable read", "insert into t{s} values (20)",
          "!savepoint a", "insert into t{s} values (21)", "!rollback to savepoint a", "!release a",
          "insert into t{s} values (22)", "!commit"},
         "20,22",
         "11111110"},
        {"end and abort",
         {"!begin work", "insert into t{s} values (30)", "!end", "!begin transaction",
          "insert into t{s} values (31)", "!abort"},
         "30",
         "110110"},
        {"chain",
         {"!begin", "insert into t{s} values (40)", "!commit and chain",
          "insert into t{s} values (41)", "!rollback work"},
         "40",
         "11110"},
        {"commit without a transaction",
         {"!commit", "insert into t{s} values (50)", "!rollback"},
         "50",
         "000"},
    };
    return cases;
}

const std::vector<TCase>& MyCases()
{
    static const std::vector<TCase> cases = {
        {"rollback", {"!begin", "insert into t{s} values (10)", "!rollback"}, "", "110"},
        {"savepoints",
         {"!start transaction", "insert into t{s} values (20)", "!savepoint a",
          "insert into t{s} values (21)", "!rollback to savepoint a", "!release savepoint a",
          "insert into t{s} values (22)", "!commit work"},
         "20,22",
         "11111110"},
        // A second start commits the open transaction.
        {"begin twice",
         {"!begin work", "insert into t{s} values (30)", "!begin", "insert into t{s} values (31)",
          "!rollback work"},
         "30",
         "11110"},
        {"chain",
         {"!start transaction read write", "insert into t{s} values (40)", "!commit and chain",
          "insert into t{s} values (41)", "!rollback"},
         "40",
         "11110"},
    };
    return cases;
}

const std::vector<TCase>& FbCases()
{
    static const std::vector<TCase> cases = {
        {"rollback", {"!set transaction", "insert into t{s} values (10)", "!rollback"}, "", "110"},
        {"savepoints",
         {"!set transaction", "insert into t{s} values (20)", "!savepoint a",
          "insert into t{s} values (21)", "!rollback to savepoint a", "!release savepoint a only",
          "insert into t{s} values (22)", "!commit work"},
         "20,22",
         "11111110"},
        {"retain",
         {"!set transaction", "insert into t{s} values (30)", "!commit retain",
          "insert into t{s} values (31)", "!rollback work"},
         "30",
         "11110"},
    };
    return cases;
}

class TypedTransactionTest : public SQLEditorWindowFixture,
                             public ::testing::WithParamInterface<TEditorServer>
{
  protected:
    TClientKind Kind() const { return GetParam().Kind; }
    const std::vector<TCase>& Cases() const
    {
        switch (Kind()) {
        case TClientKind::PostgreSQL:
            return PgCases();
        case TClientKind::MySQL:
            return MyCases();
        default:
            return FbCases();
        }
    }

    std::vector<AnsiString> Statements(const TCase& c, const AnsiString& side)
    {
        std::vector<AnsiString> statements;
        for (const char* step : c.Steps)
            statements.push_back(ReplaceAll(step[0] == '!' ? step + 1 : step, "{s}", side));
        return statements;
    }

    void Admin(const AnsiString& sql, bool mayFail = false)
    {
        try {
            admin->Client().Execute(sql);
        } catch (const std::exception&) {
            if (!mayFail)
                throw;
        }
    }

    // The side's table, made afresh and empty.
    void MakeTable(const AnsiString& side)
    {
        Admin("drop table t" + side, true);
        Admin("create table t" + side + " (v integer)");
    }

    AnsiString Stored(const AnsiString& side)
    {
        const auto cursor = admin->Client().Open("select v from t" + side + " order by v");
        AnsiString stored;
        std::vector<TCellRef> row;
        while (cursor->Fetch(row))
            stored += (stored.empty() ? "" : ",") + AnsiString(row[0].Data, row[0].Size);
        return stored;
    }

    void OpenOnNewSession()
    {
        CloseWindow();
        TDatabaseManager::ReleaseInstance();
        RegisterConnection(
            Kind(), server,
            {GetParam().Connection, GetParam().Type, server.Server, server.User, server.Database});
        OpenWindow();
    }

    IBaseConnection& WindowConnection() { return *window->Connection->Connection; }

    // Runs a text as the user does, every question answered Yes.
    void Run(const AnsiString& text)
    {
        prompt->Answers.assign(8, true);
        window->Editor->setText(QString::fromStdString(text));
        PressSelectAll();
        PressExecute();
    }

    // Whether a transaction is open after each statement, as the window knows it; a typed
    // transaction command also says so in the status bar.
    AnsiString RunEachInEditor(const TCase& c)
    {
        OpenOnNewSession();
        AnsiString open;
        const std::vector<AnsiString> statements = Statements(c, EditorSide);
        for (std::size_t i = 0; i < statements.size(); ++i) {
            errors.clear();
            const bool wasOpen = WindowConnection().InTransaction();
            Run(statements[i]);
            EXPECT_TRUE(errors.empty()) << c.Name << ": " << statements[i] << ": " << errors[0];
            const bool inTransaction = WindowConnection().InTransaction();
            open += inTransaction ? '1' : '0';
            // PostgreSQL warns of a commit or rollback that finds no transaction, as psql shows.
            const AnsiString said = Kind() == TClientKind::PostgreSQL && !wasOpen && !inTransaction
                                        ? "\nWARNING:  there is no transaction in progress"
                                        : "";
            if (c.Steps[i][0] == '!') {
                EXPECT_EQ(Panel(0),
                          (inTransaction ? "A transaction is open." : "No transaction is open.") +
                              said)
                    << c.Name << ": " << statements[i];
            }
        }
        if (WindowConnection().InTransaction())
            WindowConnection().Rollback();
        return open;
    }

    // The whole case as one script.
    void RunScriptInEditor(const TCase& c, bool& open)
    {
        OpenOnNewSession();
        AnsiString script;
        for (const AnsiString& statement : Statements(c, EditorSide))
            script += statement + ";\n";
        errors.clear();
        Run(script);
        EXPECT_TRUE(errors.empty()) << c.Name << ": " << errors[0];
        open = WindowConnection().InTransaction();
        if (open)
            WindowConnection().Rollback();
    }

    // The client: each statement followed by a question whether a transaction is open.
    AnsiString RunInClient(const TCase& c)
    {
        const AnsiString probe = Kind() == TClientKind::PostgreSQL
                                     ? "select (now() <> statement_timestamp())::int"
                                     : "select @@in_transaction";
        // psql's warnings (a COMMIT without a transaction) are no failures.
        std::vector<AnsiString> statements;
        if (Kind() == TClientKind::PostgreSQL)
            statements.push_back("set client_min_messages = error");
        const std::size_t first = statements.size();
        for (const AnsiString& statement : Statements(c, ClientSide)) {
            statements.push_back(statement);
            statements.push_back(probe);
        }
        AnsiString failures;
        const auto printed =
            TServerClient::Run(Kind() == TClientKind::PostgreSQL ? TServerClient::TKind::Psql
                                                                 : TServerClient::TKind::MariaDb,
                               server, statements, &failures);
        EXPECT_EQ(failures, "") << c.Name;
        AnsiString open;
        for (std::size_t at = first + 1; at < printed.size(); at += 2)
            open += printed[at].size() == 1 ? printed[at][0] : AnsiString("?");
        return open;
    }

    bool HasClient() const { return Kind() != TClientKind::Firebird; }

    void SetUp() override
    {
        SQLEditorWindowFixture::SetUp();
        QDB_NEED(params, Kind() == TClientKind::PostgreSQL ? TestServers::PostgreSQL()
                         : Kind() == TClientKind::MySQL
                             ? TestServers::MariaDB()
                             : TestServers::NewFirebirdDatabase("qed_typed_" + Case));
        server = params;
        admin = std::make_unique<TCustomConnection>(Kind(), server);
        admin->Open();
        if (Kind() == TClientKind::PostgreSQL)
            Admin("set client_min_messages = error");
    }

    // Each case its own tables: the cases run at once on one server.
    const AnsiString Case = QString(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                .left(6)
                                .toLower()
                                .toStdString();
    const AnsiString EditorSide = "_ttx_qe_" + Case;
    const AnsiString ClientSide = "_ttx_qc_" + Case;
    TConnectParams server;
    std::unique_ptr<TCustomConnection> admin;
};

} // namespace

TEST_P(TypedTransactionTest, StatementByStatementTheyActAsOnTheServersOwnClient)
{
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        MakeTable(EditorSide);
        EXPECT_EQ(RunEachInEditor(c), c.Open);
        EXPECT_EQ(Stored(EditorSide), c.Stored);
        if (!HasClient())
            continue;
        MakeTable(ClientSide);
        EXPECT_EQ(RunInClient(c), c.Open);
        EXPECT_EQ(Stored(ClientSide), c.Stored);
    }
}

TEST_P(TypedTransactionTest, InAScriptTheyActAsOnTheServersOwnClient)
{
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        MakeTable(EditorSide);
        bool open = true;
        RunScriptInEditor(c, open);
        EXPECT_EQ(open, AnsiString(c.Open).back() == '1');
        EXPECT_EQ(Stored(EditorSide), c.Stored);
        ASSERT_EQ(prompt->Asked.size(), 1u) << "the script's question alone";
        EXPECT_EQ(prompt->Asked[0].Text,
                  std::to_string(c.Steps.size()) + " queries will be proceeded.\nDo you accept?");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, TypedTransactionTest,
    ::testing::Values(TEditorServer{"pg", TClientKind::PostgreSQL, ctype::PostgreSQL,
                                    stype::PostgreSQL},
                      TEditorServer{"my", TClientKind::MySQL, ctype::MySQL, stype::MySQL},
                      TEditorServer{"fb", TClientKind::Firebird, ctype::Firebird, stype::Firebird}),
    [](const auto& info) { return std::string(info.param.Name); });
