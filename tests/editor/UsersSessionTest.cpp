// Every statement the SQL editor runs means what it means on the user's own session: a table of
// cases run statement by statement through the editor as the user runs them (Ctrl+E, the
// questions answered Yes), outside and inside the user's transaction, each compared with the
// server's own client (psql, mariadb) running the same statements on one session of its own
// (a statement without rows outside the user's transaction framed as the editor runs it, in a
// transaction of its own that the user's answer commits; a failing one, a script too, undone
// with its frame: the transaction of its own, or in the user's a savepoint).
// The cases read what only the session knows: sequences' current values, settings made in a
// query or a routine, locks, the session's id against the one that wrote, the counters the
// statement before left, a temporary table standing for a permanent one, system variables,
// table locks and autocommit turned off (no frame of the editor's then: statements run as typed),
// the values of parameters in statements that take none, a failing script.
#include <cstring>
#include <regex>

#include <QTableView>

#include "SQLEditorWindowFixture.h"
#include "TEditorServer.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TStatementScript.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/client/TServerNotes.h"
#include "core/data/TParams.h"
#include "core/text/TextRoutines.h"
#include "editor/T_ParamsPanel.h"
#include "support/RegisterConnection.h"
#include "support/TServerClient.h"
#include "support/TestServers.h"

namespace
{

// Statements run in order on one session; "{s}" stands for a suffix of each side's own (the
// editor's, the client's), so that each reads its own objects; a statement written with a
// leading "?" shows rows, one with a leading "!" fails, one with a leading "=" is a transaction
// command, run as typed on both sides. A case with a login runs on both sides as that user (made
// in the setup, with the password LoginPassword) instead of the test's own. What the server says
// about a statement besides its rows (notices, warnings) is compared too: the editor tells it
// after the outcome in the status bar, the client prints it.
struct TCase {
    const char* Name;
    std::vector<const char*> Setup;
    std::vector<const char*> Steps;
    const char* Login = nullptr;
    // The values of the steps' ":name" parameters: typed in the editor's parameter panel; the
    // client's own variables, each read as a value (psql's :'name', mariadb's @name).
    std::vector<std::pair<const char*, const char*>> Values = {};
    // What the session holds (table locks, autocommit off) makes the editor run the steps as
    // typed: the client frames none.
    bool AsTyped = false;
    // Part of the message the editor gives for the failing step.
    const char* Told = nullptr;
};

// Every statement of a script but the last kept, and then kept by no one: the script's frame
// (the editor's transaction, or in the user's its savepoint) undoes them.
const TCase FailingScript = {
    .Name = "failing script",
    .Setup = {"drop table if exists fs{s}", "create table fs{s} (v int)",
              "insert into fs{s} values (1)"},
    .Steps = {"!insert into fs{s} values (2);\ninsert into fs{s} values (3);\n"
              "insert into nosuch{s} values (4)",
              "?select count(*) from fs{s}"},
    .Told = "none of its statements were kept"};

constexpr const char* LoginPassword = "Qdb-login-1";

// A temporary table standing for a permanent one of the same name.
const TCase TemporaryTable = {
    "temporary table",
    {"drop table if exists ts{s}", "create table ts{s} (v int)", "insert into ts{s} values (1)"},
    {"create temporary table ts{s} (v int)", "insert into ts{s} values (2)",
     "?select v from ts{s}"}};

const std::vector<TCase>& PgCases()
{
    static const std::vector<TCase> cases = {
        {"sequence",
         {"drop sequence if exists sq{s}", "create sequence sq{s}"},
         {"?select nextval('sq{s}')", "?select currval('sq{s}')", "?select lastval()"}},
        {"set_config in a query",
         {"drop table if exists t_sp{s}", "drop schema if exists sp{s} cascade",
          "create schema sp{s}"},
         {"?select set_config('search_path', 'sp{s}, public', false)",
          "create table t_sp{s} (i int)",
          "?select n.nspname from pg_class c join pg_namespace n on n.oid = c.relnamespace "
          "where c.relname = 't_sp{s}'",
          "?select current_schemas(false)::text"}},
        {"set_config in a function",
         {"drop schema if exists sf{s} cascade", "create schema sf{s}",
          "drop function if exists f_sc{s}()",
          "create function f_sc{s}() returns int language plpgsql as $$ begin perform "
          "set_config('search_path', 'sf{s}, public', false); return 1; end $$"},
         {"?select f_sc{s}()", "?select current_schemas(false)::text"}},
        {"advisory lock",
         {},
         {"?select pg_advisory_lock(hashtext('{s}'))",
          "?select count(*) from pg_locks where locktype = 'advisory' and "
          "objid = hashtext('{s}')::oid and pid = pg_backend_pid()",
          // released by a statement, which runs on the session that runs the user's writes
          "do $$ begin perform pg_advisory_unlock(hashtext('{s}')); end $$",
          "?select count(*) from pg_locks where locktype = 'advisory' and "
          "objid = hashtext('{s}')::oid",
          "?select pg_advisory_lock(hashtext('{s}'))",
          "?select pg_advisory_unlock(hashtext('{s}'))::int",
          "?select count(*) from pg_locks where locktype = 'advisory' and "
          "objid = hashtext('{s}')::oid"}},
        {"session of the writes",
         {"drop table if exists tw{s}", "create table tw{s} (pid int)"},
         {"insert into tw{s} values (pg_backend_pid())",
          "?select count(*) from tw{s} where pid = pg_backend_pid()"}},
        TemporaryTable,
        {"view of the session's own",
         {"drop view if exists vw{s}", "drop table if exists tv{s}", "create table tv{s} (pid int)",
          "create view vw{s} as select pg_backend_pid() as pid"},
         {"insert into tv{s} values (pg_backend_pid())",
          "?select count(*) from tv{s} join vw{s} using (pid)"}},
        {"role",
         {"drop table if exists priv{s}", "create table priv{s} (v int)",
          "insert into priv{s} values (1)", "drop role if exists r{s}", "create role r{s}"},
         {"set role r{s}", "?select current_user", "?select current_setting('role')",
          "!select v from priv{s}"}},
        {"quoted routine and view",
         {"drop view if exists \"Vq{s}\"", "drop function if exists \"Fq{s}\"()",
          "create function \"Fq{s}\"() returns int language sql as 'select pg_backend_pid()'",
          "create view \"Vq{s}\" as select \"Fq{s}\"() as pid"},
         {"?select (\"Fq{s}\"() = pg_backend_pid())::int",
          "?select (pid = pg_backend_pid())::int from \"Vq{s}\""}},
        {"settings and show",
         {},
         {"set search_path = pg_catalog, public", "?show search_path",
          "set timezone = 'Europe/Vienna'", "?show timezone",
          "?select current_setting('TimeZone')"}},
        {"prepared statement",
         {},
         {"prepare p{s}(int) as select $1 + 1 as n, 'x{s}' as s", "?execute p{s}(41)",
          "deallocate p{s}"}},
        {"cursor",
         {"drop table if exists cf{s}", "create table cf{s} (v int)",
          "insert into cf{s} values (1), (2), (3)"},
         {"declare c{s} cursor with hold for select v from cf{s} order by v", "?fetch 2 from c{s}",
          "?fetch next from c{s}", "close c{s}"}},
        {.Name = "parameters where the server takes none",
         .Setup = {},
         .Steps = {"prepare q7{s}(int) as select $1 * 2", "?execute q7{s}(:p)",
                   "prepare qt{s}(text) as select $1 || '!'", "?execute qt{s}(:t)",
                   "set application_name = :t", "?show application_name", "?select :p::int + 1",
                   "deallocate q7{s}", "deallocate qt{s}"},
         .Values = {{"p", "21"}, {"t", "O'Brien \\ x"}}},
        // Every statement of a script gets the values of its own markers, after one that changed
        // rows too: bound where the server takes them, written in where it takes none.
        {.Name = "parameters in a script",
         .Setup = {"drop table if exists ps{s}", "create table ps{s} (v text)"},
         .Steps = {"prepare pq{s}(text) as insert into ps{s} values ($1 || '!')",
                   "insert into ps{s} values ('1');\ninsert into ps{s} values (:p);\n"
                   "execute pq{s}(:p);\ninsert into ps{s} values (:q)",
                   "?select v from ps{s} order by v", "deallocate pq{s}"},
         .Values = {{"p", "2"}, {"q", "O'Brien \\ x"}}},
        FailingScript,
        {"returning",
         {"drop table if exists rt{s}", "create table rt{s} (id int primary key, v text)",
          "insert into rt{s} values (7, 'seven'), (8, 'eight'), (9, 'nine')"},
         {"?delete from rt{s} where id = 7 returning id, v",
          "?update rt{s} set v = 'changed' where id in (8, 9) returning id, v",
          "?insert into rt{s} values (10, 'ten'), (11, 'a|b') returning *",
          "?with d as (delete from rt{s} where id = 9 returning id, v) select id, v || '!' from d",
          "?with u as (update rt{s} set v = 'u' where id = 10 returning id) "
          "select count(*) from u",
          "?select id, v from rt{s} order by id"}},
        {"copy to the client",
         {"drop table if exists ct{s}", "create table ct{s} (id int, v text, n numeric)",
          "insert into ct{s} values (1, 'a b', 1.50), (2, null, null), (3, 'tab\there', -2)"},
         {"?copy ct{s} to stdout",
          "?copy (select id * 2, v from ct{s} order by id) to stdout "
          "with (format csv, header)",
          "?copy (delete from ct{s} where id = 3 returning id, v) to stdout",
          "?select count(*) from ct{s}"}},
        {"notices and warnings",
         {"drop function if exists fw{s}(int)",
          "create function fw{s}(i int) returns int language plpgsql as "
          "$$ begin raise warning 'row % of {s}', i; return i * 10; end $$"},
         {"do $$ begin raise notice 'hello from {s}'; raise notice 'and again'; end $$",
          "?select fw{s}(g) from generate_series(1, 3) g",
          "do $$ begin raise notice 'detailed' using detail = 'the detail', hint = 'a hint'; end "
          "$$",
          "=begin", "=begin", "=commit"}},
    };
    return cases;
}

const std::vector<TCase>& MyCases()
{
    static const std::vector<TCase> cases = {
        {"last_insert_id",
         {"drop table if exists ai{s}",
          "create table ai{s} (id int auto_increment primary key, v int)"},
         {"insert into ai{s} (v) values (7)", "?select last_insert_id()"}},
        {"row_count",
         {"drop table if exists rc{s}", "create table rc{s} (v int)",
          "insert into rc{s} values (1), (2), (3)"},
         {"update rc{s} set v = v + 1", "?select row_count()"}},
        {"found_rows",
         {"drop table if exists fr{s}", "create table fr{s} (v int)",
          "insert into fr{s} values (1), (2), (3)"},
         {"?select sql_calc_found_rows v from fr{s} order by v limit 1", "?select found_rows()",
          "?select v from fr{s} order by v", "?select found_rows()"}},
        {"get_lock",
         {},
         {"?select get_lock('k{s}', 0)", "?select is_used_lock('k{s}') = connection_id()",
          // released by a statement, which runs on the session that runs the user's writes
          "do release_lock('k{s}')", "?select is_free_lock('k{s}')", "?select get_lock('k{s}', 0)",
          "?select release_lock('k{s}')", "?select is_free_lock('k{s}')"}},
        {"session of the writes",
         {"drop table if exists tw{s}", "create table tw{s} (id bigint)"},
         {"insert into tw{s} values (connection_id())",
          "?select count(*) from tw{s} where id = connection_id()"}},
        TemporaryTable,
        {"view of the session's own",
         {"drop view if exists vw{s}", "drop table if exists tv{s}",
          "create table tv{s} (id bigint)", "create view vw{s} as select connection_id() as id"},
         {"insert into tv{s} values (connection_id())",
          "?select count(*) from tv{s} join vw{s} using (id)"}},
        {"system variables",
         {},
         {"set div_precision_increment = 8", "?select 1 / 3", "set time_zone = '+05:00'",
          "?select unix_timestamp('2020-01-01 00:00:00')"}},
        {"role",
         {"drop user if exists 'ql{s}'@'127.0.0.1'", "drop role if exists r{s}",
          "drop table if exists rsec{s}", "drop table if exists rpub{s}",
          "create table rsec{s} (v int)", "insert into rsec{s} values (1)",
          "create table rpub{s} (v int)", "create role r{s}", "grant select on rsec{s} to r{s}",
          "create user 'ql{s}'@'127.0.0.1' identified by 'Qdb-login-1'",
          "grant select on rpub{s} to 'ql{s}'@'127.0.0.1'", "grant r{s} to 'ql{s}'@'127.0.0.1'"},
         {"set role r{s}", "?select current_role()", "?select v from rsec{s}"},
         "ql{s}"},
        {"quoting mode",
         {"drop function if exists fq{s}",
          "create function fq{s}() returns bigint return connection_id()",
          "drop view if exists vq{s}", "create view vq{s} as select connection_id() as id"},
         {"set sql_mode = 'ANSI_QUOTES'", "?select \"fq{s}\"() = connection_id()",
          "?select id = connection_id() from \"vq{s}\"", "?select @@sql_mode"}},
        {"show",
         {},
         {"set sql_mode = 'NO_ZERO_DATE'", "?show variables like 'sql_mode'",
          "?select @@sql_mode"}},
        {"prepared statement",
         {},
         {"prepare s{s} from \"select ? + 1, 'x{s}'\"", "set @a{s} = 41",
          "?execute s{s} using @a{s}", "deallocate prepare s{s}"}},
        {.Name = "table locks",
         .Setup = {"drop table if exists t7a{s}", "drop table if exists t7b{s}",
                   "create table t7a{s} (v int)", "create table t7b{s} (v int)",
                   "insert into t7a{s} values (1)", "insert into t7b{s} values (1)"},
         .Steps = {"lock tables t7a{s} read", "?select count(*) from t7a{s}",
                   "!select count(*) from t7b{s}", "set @v{s} = 1",
                   "!insert into t7b{s} values (2)", "!insert into t7a{s} values (2)",
                   "!set @x{s} = 1;\ninsert into t7a{s} values (3)", "!lock tables nosuch{s} read",
                   "insert into t7b{s} values (4)", "lock tables t7b{s} write",
                   "insert into t7b{s} values (5)", "!select count(*) from t7a{s}", "unlock tables",
                   "?select group_concat(v order by v) from t7b{s}",
                   "?select group_concat(v order by v) from t7a{s}"},
         .AsTyped = true},
        {.Name = "autocommit off",
         .Setup = {"drop table if exists ac{s}", "create table ac{s} (v int)",
                   "insert into ac{s} values (1)"},
         .Steps = {"set autocommit = 0", "?select @@autocommit", "insert into ac{s} values (2)",
                   "?select count(*) from ac{s}", "rollback", "?select count(*) from ac{s}",
                   "insert into ac{s} values (3);\ninsert into ac{s} values (4)", "rollback",
                   "insert into ac{s} values (5)", "commit", "set autocommit = 1",
                   "?select group_concat(v order by v) from ac{s}"},
         .AsTyped = true},
        {.Name = "parameters where the server takes none",
         .Setup = {},
         .Steps = {"prepare s7{s} from 'select ? * 2'", "?execute s7{s} using :p",
                   "?select concat(:t, '!')", "set @w{s} = :t", "?select @w{s}",
                   // a backslash is then a character of its own in a literal
                   "set sql_mode = concat(@@sql_mode, ',NO_BACKSLASH_ESCAPES')", "set @n{s} = :t",
                   "?select @n{s}", "deallocate prepare s7{s}"},
         .Values = {{"p", "21"}, {"t", "O'Brien \\ x"}}},
        {.Name = "parameters in a script",
         .Setup = {"drop table if exists ps{s}", "create table ps{s} (v varchar(20))"},
         .Steps = {"prepare pq{s} from 'insert into ps{s} values (concat(?, ''!''))'",
                   "insert into ps{s} values ('1');\ninsert into ps{s} values (:p);\n"
                   "execute pq{s} using :p;\ninsert into ps{s} values (:q)",
                   "?select v from ps{s} order by v", "deallocate prepare pq{s}"},
         .Values = {{"p", "2"}, {"q", "O'Brien \\ x"}}},
        FailingScript,
        {"returning",
         {"drop table if exists rt{s}", "create table rt{s} (id int primary key, v varchar(10))",
          "insert into rt{s} values (18, 'a'), (19, 'b'), (20, 'c')"},
         {"?delete from rt{s} where id in (18, 19) returning id, v",
          "?insert into rt{s} values (21, 'n'), (22, 'm') returning id, v",
          "?replace into rt{s} values (20, 'r') returning id, concat(v, '!')",
          "?select id, v from rt{s} order by id"}},
        {"warnings",
         {"drop table if exists wt{s}", "create table wt{s} (v varchar(3))"},
         {"insert ignore into wt{s} values ('abcdef'), ('ghijkl')",
          "?select cast('12abc' as signed)", "?select v from wt{s} order by v",
          "update ignore wt{s} set v = 'xyzxyz'"}},
    };
    return cases;
}

std::size_t Occurrences(const AnsiString& text, const AnsiString& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != AnsiString::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class UsersSessionTest : public SQLEditorWindowFixture,
                         public ::testing::WithParamInterface<TEditorServer>
{
  protected:
    bool Pg() const { return GetParam().Kind == TClientKind::PostgreSQL; }
    const std::vector<TCase>& Cases() const { return Pg() ? PgCases() : MyCases(); }

    static bool Marked(const char* step) { return std::strchr("?!=", step[0]) != nullptr; }

    // The case's statements for one side, and whether each shows rows.
    static std::vector<AnsiString> Statements(const std::vector<const char*>& steps,
                                              const AnsiString& side)
    {
        std::vector<AnsiString> statements;
        for (const char* step : steps)
            statements.push_back(ReplaceAll(Marked(step) ? step + 1 : step, "{s}", side));
        return statements;
    }

    // Where one side of the case connects: as its login, when it has one.
    TConnectParams SideServer(const TCase& c, const AnsiString& side) const
    {
        TConnectParams login = server;
        if (c.Login) {
            login.User = ReplaceAll(c.Login, "{s}", side);
            login.Password = LoginPassword;
        }
        return login;
    }

    void Admin(const AnsiString& sql) { admin->Client().Execute(sql); }

    // Each side's objects of the case, made afresh.
    void SetUpCase(const TCase& c, const AnsiString& side)
    {
        if (Pg())
            Admin("set client_min_messages = warning");
        for (const AnsiString& sql : Statements(c.Setup, side))
            Admin(sql);
    }

    // The lines each statement showed in the editor's grid, run on a window of a session of its
    // own, inside the user's transaction when asked.
    std::vector<std::vector<AnsiString>> RunInEditor(const TCase& c, bool inTransaction)
    {
        OpenOnNewSession(SideServer(c, EditorSide));
        IBaseConnection& connection = *window->Connection->Connection;
        if (inTransaction)
            connection.StartTransaction();
        const std::vector<AnsiString> statements = Statements(c.Steps, EditorSide);
        std::vector<std::vector<AnsiString>> shown;
        for (std::size_t i = 0; i < statements.size(); ++i) {
            errors.clear();
            TypeValues(c, statements[i]);
            statusBar->SetPanelText(0, "");
            const std::vector<AnsiString> lines = Run(statements[i]);
            const bool fails = c.Steps[i][0] == '!';
            EXPECT_EQ(errors.empty(), !fails)
                << c.Name << ": " << statements[i] << ": " << (errors.empty() ? "" : errors[0]);
            if (fails && c.Told && !errors.empty()) {
                EXPECT_NE(errors[0].find(c.Told), AnsiString::npos) << c.Name << ": " << errors[0];
            }
            shown.push_back(fails                  ? std::vector<AnsiString>{"fails"}
                            : c.Steps[i][0] == '?' ? lines
                                                   : std::vector<AnsiString>{});
            if (!fails)
                AddSaid(shown.back(), EditorSaid(Panel(0)));
        }
        if (inTransaction)
            connection.Commit();
        return shown;
    }

    // The case's values typed in the parameter panel for the statement's parameters.
    void TypeValues(const TCase& c, const AnsiString& statement)
    {
        T_ParamsPanel& panel = *window->ParamsPanel;
        TParams shown;
        panel.Bind(TStatementScript(statement, *window->Connection).Whole().ParameterNames(),
                   shown);
        const std::vector<AnsiString> names = panel.Names();
        for (std::size_t row = 0; row < names.size(); ++row)
            for (const auto& [name, value] : c.Values)
                if (names[row] == name)
                    panel.SetCell(int(row), 2, QString::fromUtf8(value));
    }

    // The client's own variables holding the case's values, and each step with its markers
    // read as those values.
    std::vector<AnsiString> ClientValues(const TCase& c) const
    {
        std::vector<AnsiString> statements;
        for (const auto& [name, value] : c.Values) {
            const AnsiString quoted =
                "'" + ReplaceAll(ReplaceAll(value, "\\", "\\\\"), "'", "''") + "'";
            statements.push_back(Pg() ? "\\set " + AnsiString(name) + " " + quoted
                                      : "set @" + AnsiString(name) + " = " + quoted);
        }
        return statements;
    }
    AnsiString ClientMarkers(const TCase& c, AnsiString step) const
    {
        for (const auto& [name, value] : c.Values)
            step = ReplaceAll(step, ":" + AnsiString(name),
                              Pg() ? ":'" + AnsiString(name) + "'" : "@" + AnsiString(name));
        return step;
    }

    // What the editor told after a run's outcome in status panel 0.
    static AnsiString EditorSaid(const AnsiString& panel)
    {
        static const std::regex outcome(
            "^(\\d+ row\\(s\\) were affected\\.|No rows were affected\\. Transaction "
            "cancelled\\.|A transaction is open\\.|No transaction is open\\.)( Table locks are "
            "held: statements run as typed until UNLOCK TABLES\\.| Autocommit is off: statements "
            "run as typed, in the server's own transaction\\.)?\n?");
        return std::regex_replace(panel, outcome, "");
    }

    // What the client printed about a statement, as the editor tells it: psql's lines each on
    // its own, mariadb's warnings counted as its interactive summary counts them.
    AnsiString ClientSaid(const std::vector<AnsiString>& lines) const
    {
        AnsiString said;
        if (Pg()) {
            for (const AnsiString& line : lines)
                said += (said.empty() ? "" : "\n") + line;
            return said;
        }
        if (lines.empty())
            return said;
        return std::to_string(lines.size()) + (lines.size() == 1 ? " warning." : " warnings.");
    }

    static void AddSaid(std::vector<AnsiString>& shown, const AnsiString& said)
    {
        if (!said.empty())
            shown.push_back("said: " + said);
    }

    // Opens a window on a session of its own.
    void OpenOnNewSession() { OpenOnNewSession(server); }
    void OpenOnNewSession(const TConnectParams& login)
    {
        CloseWindow();
        TDatabaseManager::ReleaseInstance();
        RegisterConnection(
            GetParam().Kind, login,
            {GetParam().Connection, GetParam().Type, login.Server, login.User, login.Database});
        OpenWindow();
    }

    // Runs one statement as the user does, every question answered Yes; the grid's lines.
    std::vector<AnsiString> Run(const AnsiString& statement)
    {
        prompt->Answers.assign(4, true);
        window->Editor->setText(QString::fromStdString(statement));
        PressSelectAll();
        PressExecute();
        return GridLines();
    }

    AnsiString AdminValue(const AnsiString& sql)
    {
        const auto cursor = admin->Client().Open(sql);
        std::vector<TCellRef> row;
        if (!cursor->Fetch(row) || row[0].IsNull)
            return "null";
        return AnsiString(row[0].Data, row[0].Size);
    }

    // The server ends the window's session as a restart does, and it is gone.
    void EndSession(const AnsiString& id)
    {
        admin->Client().Execute(Pg() ? "select pg_terminate_backend(" + id + ")" : "kill " + id);
        const AnsiString left =
            Pg() ? "select count(*) from pg_stat_activity where pid = " + id
                 : "select count(*) from information_schema.PROCESSLIST where ID = " + id;
        ASSERT_TRUE(QTest::qWaitFor([&] { return AdminValue(left) == "0"; }, 30000));
    }

    std::vector<AnsiString> GridLines()
    {
        TDataSetTableModel& grid = *window->GridModel;
        while (grid.canFetchMore({}))
            grid.fetchMore({});
        std::vector<AnsiString> lines;
        for (int row = 0; row < grid.rowCount(); ++row) {
            AnsiString line;
            for (int column = 0; column < grid.columnCount(); ++column)
                line += (column > 0 ? (Pg() ? "|" : "\t") : "") +
                        grid.index(row, column).data().toString().toStdString();
            lines.push_back(line);
        }
        return lines;
    }

    // The lines each statement printed in the client. A statement without rows run outside the
    // user's transaction is framed as the editor runs it: in a transaction of its own, which
    // the user's answer to the editor's question commits; a failing one is undone with its
    // frame, in the user's transaction a savepoint.
    std::vector<std::vector<AnsiString>> RunInClient(const TCase& c, bool inTransaction)
    {
        const AnsiString begin = Pg() ? "begin" : "start transaction";
        const std::vector<AnsiString> steps = Statements(c.Steps, ClientSide);
        std::vector<AnsiString> statements = ClientValues(c);
        std::vector<std::size_t> printedBy;
        if (inTransaction)
            statements.push_back(begin);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const bool fails = c.Steps[i][0] == '!';
            const bool framed = !c.AsTyped && (fails || (!inTransaction && !Marked(c.Steps[i])));
            if (framed)
                statements.push_back(inTransaction ? "savepoint qdb_client" : begin);
            printedBy.push_back(statements.size());
            statements.push_back(ClientMarkers(c, steps[i]));
            if (framed)
                statements.push_back(!fails          ? "commit"
                                     : inTransaction ? "rollback to savepoint qdb_client"
                                                     : "rollback");
        }
        if (inTransaction)
            statements.push_back("commit");
        AnsiString failures;
        std::vector<std::vector<AnsiString>> said;
        const std::vector<std::vector<AnsiString>> printed =
            TServerClient::Run(Pg() ? TServerClient::TKind::Psql : TServerClient::TKind::MariaDb,
                               SideServer(c, ClientSide), statements, &failures, &said);
        std::size_t failing = 0;
        for (const char* step : c.Steps)
            failing += step[0] == '!';
        EXPECT_EQ(Occurrences(failures, "ERROR"), failing) << c.Name << ": " << failures;
        std::vector<std::vector<AnsiString>> shown;
        for (std::size_t i = 0; i < printedBy.size(); ++i) {
            const std::size_t at = printedBy[i];
            if (at >= printed.size())
                shown.push_back({"none"});
            else if (c.Steps[i][0] == '!' && printed[at].empty())
                shown.push_back({"fails"});
            else
                shown.push_back(printed[at]);
            if (c.Steps[i][0] != '!' && at < said.size())
                AddSaid(shown.back(), ClientSaid(said[at]));
        }
        return shown;
    }

    // What each side showed, its own suffix written back as "{s}".
    static std::vector<std::vector<AnsiString>> Neutral(std::vector<std::vector<AnsiString>> shown,
                                                        const AnsiString& side)
    {
        for (std::vector<AnsiString>& lines : shown)
            for (AnsiString& line : lines)
                line = ReplaceAll(line, side, "{s}");
        return shown;
    }

    void SetUp() override
    {
        SQLEditorWindowFixture::SetUp();
        QDB_NEED(params, Pg() ? TestServers::PostgreSQL() : TestServers::MariaDB());
        server = params;
        admin = std::make_unique<TCustomConnection>(GetParam().Kind, server);
        admin->Open();
    }

    static constexpr const char* EditorSide = "_qe";
    static constexpr const char* ClientSide = "_qc";
    TConnectParams server;
    std::unique_ptr<TCustomConnection> admin;
};

} // namespace

TEST_P(UsersSessionTest, EveryStatementMeansWhatItMeansInTheServersOwnClient)
{
    for (const TCase& c : Cases())
        for (const bool inTransaction : {false, true}) {
            SetUpCase(c, EditorSide);
            SetUpCase(c, ClientSide);
            const auto client = Neutral(RunInClient(c, inTransaction), ClientSide);
            const auto editor = Neutral(RunInEditor(c, inTransaction), EditorSide);
            EXPECT_EQ(editor, client) << c.Name << (inTransaction ? ", in a transaction" : "");
        }
}

// While the user holds table locks or has turned autocommit off, the status panel says so after
// each statement, which then runs with no question and no transaction of the editor's; the note
// goes with the locks and with autocommit turned on again.
TEST_P(UsersSessionTest, TheStatusTellsWhatTheUsersSessionHoldsThatStatementsRunAsTypedFor)
{
    if (Pg())
        GTEST_SKIP() << "PostgreSQL takes table locks only inside a transaction and has no "
                        "autocommit to turn off";
    Admin("drop table if exists st_qe");
    Admin("create table st_qe (v int)");
    OpenOnNewSession();
    const AnsiString locks = " Table locks are held: statements run as typed until UNLOCK TABLES.";
    const AnsiString autocommitOff =
        " Autocommit is off: statements run as typed, in the server's own transaction.";
    struct TStep {
        AnsiString Statement;
        AnsiString Status;
        bool Asked = false;
    };
    const std::vector<TStep> steps = {
        {"lock tables st_qe write", "No transaction is open." + locks},
        {"insert into st_qe values (1)", "1 row(s) were affected." + locks},
        {"set @v_qe = 1", "0 row(s) were affected." + locks},
        {"unlock tables", "No transaction is open."},
        {"set autocommit = 0", "0 row(s) were affected." + autocommitOff, true},
        {"insert into st_qe values (2)", "1 row(s) were affected." + autocommitOff},
        {"commit", "No transaction is open." + autocommitOff},
        {"set autocommit = 1", "0 row(s) were affected."},
    };
    for (const TStep& step : steps) {
        prompt->Asked.clear();
        Run(step.Statement);
        ASSERT_TRUE(errors.empty()) << step.Statement << ": " << errors[0];
        EXPECT_EQ(Panel(0), step.Status) << step.Statement;
        EXPECT_EQ(!prompt->Asked.empty(), step.Asked) << step.Statement;
    }
    EXPECT_EQ(AdminValue("select group_concat(v order by v) from st_qe"), "1,2");
    Admin("drop table st_qe");
}

// A MariaDB procedure that answers with two results: the grid shows the first as the client
// prints it, and the status bar tells of the second and its rows, which the client prints after
// the first; the procedure's output is the client's.
TEST_P(UsersSessionTest, AProcedureWithTwoResultsTellsOfTheSecond)
{
    if (Pg())
        GTEST_SKIP() << "a PostgreSQL routine answers with one result";
    for (const AnsiString side : {EditorSide, ClientSide}) {
        Admin(ReplaceAll("drop procedure if exists m7{s}", "{s}", side));
        Admin(ReplaceAll("create procedure m7{s}(out x int) begin select 'first' as a; "
                         "select 2 as b, 'second{s}' as c union all select 3, 'third'; "
                         "set x = 5; end",
                         "{s}", side));
    }
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "outside a transaction");
        const std::vector<std::vector<AnsiString>> client =
            Neutral(TServerClient::Run(TServerClient::TKind::MariaDb, server,
                                       {"call m7_qc(@x)", "select @x"}),
                    ClientSide);
        ASSERT_EQ(client.size(), 2u);
        ASSERT_EQ(client[0].size(), 3u);
        OpenOnNewSession();
        if (inTransaction)
            window->Connection->Connection->StartTransaction();
        statusBar->SetPanelText(0, "");
        const std::vector<AnsiString> first = Neutral({Run("call m7_qe(@x)")}, EditorSide)[0];
        EXPECT_TRUE(errors.empty()) << errors[0];
        EXPECT_EQ(first, std::vector<AnsiString>(client[0].begin(), client[0].begin() + 1));
        EXPECT_EQ(EditorSaid(Panel(0)), "A result of 2 row(s) was not shown.");
        EXPECT_EQ(Run("select @x"), client[1]);
        if (inTransaction)
            window->Connection->Connection->Commit();
    }
}

// A MariaDB procedure that fails after it sent rows (a SIGNAL after its SELECT): the grid shows
// the rows as the client prints them, beside the server's error as the client tells it, in a
// transaction of the editor's or in the user's, which stays open; Refresh does not call the
// procedure again.
TEST_P(UsersSessionTest, AProcedureThatFailsAfterItsRowsShowsThemBesideTheError)
{
    if (Pg())
        GTEST_SKIP() << "a PostgreSQL routine answers once it has ended";
    for (const AnsiString side : {EditorSide, ClientSide}) {
        Admin(ReplaceAll("drop procedure if exists m8{s}", "{s}", side));
        Admin(ReplaceAll("create procedure m8{s}() begin select 'first{s}' as a union all "
                         "select 'Ölfen'; signal sqlstate '45000' set message_text = "
                         "'refused after the rows'; end",
                         "{s}", side));
    }
    AnsiString failures;
    const std::vector<std::vector<AnsiString>> client = Neutral(
        TServerClient::Run(TServerClient::TKind::MariaDb, server, {"call m8_qc()"}, &failures),
        ClientSide);
    ASSERT_EQ(client.size(), 1u);
    ASSERT_EQ(client[0].size(), 2u) << failures;
    ASSERT_NE(failures.find("ERROR 1644 (45000) at line 1: refused after the rows"),
              AnsiString::npos)
        << failures;
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "outside a transaction");
        OpenOnNewSession();
        if (inTransaction)
            window->Connection->Connection->StartTransaction();
        errors.clear();
        EXPECT_EQ(Neutral({Run("call m8_qe()")}, EditorSide)[0], client[0]);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("refused after the rows"), AnsiString::npos) << errors[0];
        EXPECT_FALSE(window->actRefreshData->isEnabled());
        EXPECT_EQ(window->Connection->Connection->InTransaction(), inTransaction);
        if (inTransaction)
            window->Connection->Connection->Commit();
    }
}

// A function the rows call warns once a row: the first warnings show with the rows the grid shows
// first, more as more rows are read, and past the first hundred only their count, where psql
// prints every one.
TEST_P(UsersSessionTest, WarningsWhileRowsStreamJoinTheOutcome)
{
    if (!Pg())
        GTEST_SKIP() << "MariaDB counts a statement's warnings at its end";
    for (const AnsiString side : {EditorSide, ClientSide}) {
        Admin(ReplaceAll("drop function if exists fr{s}(int)", "{s}", side));
        Admin(ReplaceAll("create function fr{s}(i int) returns int language plpgsql as "
                         "$$ begin raise warning 'row %', i; return i; end $$",
                         "{s}", side));
    }
    const AnsiString query = "select fr{s}(g) from generate_series(1, 3000) g";
    std::vector<std::vector<AnsiString>> said;
    TServerClient::Run(TServerClient::TKind::Psql, server, {ReplaceAll(query, "{s}", ClientSide)},
                       nullptr, &said);
    ASSERT_FALSE(said.empty());
    ASSERT_EQ(said[0].size(), 3000u);
    OpenOnNewSession();
    window->Editor->setText(QString::fromStdString(ReplaceAll(query, "{s}", EditorSide)));
    PressSelectAll();
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors[0];
    const AnsiString first = Panel(0);
    EXPECT_TRUE(first.starts_with(said[0][0] + "\n")) << first;
    const std::vector<AnsiString> rows = GridLines(); // reads every row
    ASSERT_EQ(rows.size(), 3000u);
    AnsiString expected;
    for (std::size_t i = 0; i < TServerNotes::MaxKept; ++i)
        expected += said[0][i] + "\n";
    expected += "... and " + std::to_string(3000 - TServerNotes::MaxKept) + " more.";
    EXPECT_EQ(Panel(0), expected);
}

// The server ends the user's session while it stands idle (a restart) after the user chose a
// setting (PostgreSQL's search path) or a database (MariaDB's use): the next statement is told
// the session was lost with what the user made of it, and writes nothing; on MariaDB the one
// run again is in the chosen database, and nothing is written in the login's.
TEST_P(UsersSessionTest, ASessionEndedWhileIdleIsToldAndWritesNothingElsewhere)
{
    const AnsiString chosen = Pg() ? "doomed_qe" : "qdb_chosen_qe";
    const AnsiString victim = Pg() ? "b5t_qe" : chosen + ".victim_qe";
    const AnsiString login = Pg() ? "public.b5t_qe" : server.Database + ".victim_qe";
    if (Pg()) {
        Admin("set client_min_messages = warning");
        Admin("drop schema if exists " + chosen + " cascade");
        Admin("create schema " + chosen);
        Admin("drop table if exists " + login);
    } else {
        Admin("drop database if exists " + chosen);
        Admin("create database " + chosen);
        for (const AnsiString& table : {victim, login}) {
            Admin("drop table if exists " + table);
            Admin("create table " + table + " (id int primary key)");
            Admin("insert into " + table + " values (1), (2)");
        }
    }
    OpenOnNewSession();
    Run(Pg() ? "set search_path to " + chosen : "use " + chosen);
    const std::vector<AnsiString> id =
        Run(Pg() ? "select pg_backend_pid()" : "select connection_id()");
    ASSERT_EQ(id.size(), 1u);
    ASSERT_TRUE(errors.empty()) << errors[0];
    ASSERT_NO_FATAL_FAILURE(EndSession(id[0]));

    const AnsiString write =
        Pg() ? AnsiString("create table b5t_qe (id int)") : "delete from victim_qe where id = 1";
    Run(write);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("The next statement runs on a new session: the settings, temporary "
                             "tables, locks and prepared statements of the lost one are gone."),
              AnsiString::npos)
        << errors[0];
    if (Pg()) {
        EXPECT_EQ(AdminValue("select to_regclass('" + chosen + ".b5t_qe')::text"), "null");
        EXPECT_EQ(AdminValue("select to_regclass('" + login + "')::text"), "null");
        return;
    }
    errors.clear();
    Run(write);
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(Run("select database()"), std::vector<AnsiString>{chosen});
    EXPECT_EQ(AdminValue("select group_concat(id order by id) from " + victim), "2");
    EXPECT_EQ(AdminValue("select group_concat(id order by id) from " + login), "1,2");
    Admin("drop table " + login);
    Admin("drop database " + chosen);
}

INSTANTIATE_TEST_SUITE_P(Servers, UsersSessionTest,
                         ::testing::Values(TEditorServer{"pg", TClientKind::PostgreSQL,
                                                         ctype::PostgreSQL, stype::PostgreSQL},
                                           TEditorServer{"my", TClientKind::MySQL, ctype::MySQL,
                                                         stype::MySQL}),
                         [](const auto& info) { return std::string(info.param.Name); });
