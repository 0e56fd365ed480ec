// Every kind of statement on every road it runs on (outside a transaction, inside the user's,
// with MariaDB's table locks held, with autocommit off), on PostgreSQL, MariaDB and Firebird, run
// in the SQL editor as the user runs it (selected, Ctrl+E, each question answered OK and, where
// one is asked, its last one Cancel) and compared with the server's own client (psql, mariadb,
// isql) running it on one session of its own, as the answer says (what Cancel rolls back runs
// there between BEGIN and ROLLBACK; what it refuses, not at all): the questions asked and the
// count they state (the client's command tag), the rows shown, the rows the server holds
// afterwards, whether a transaction is open, and what Refresh does after OK and after Cancel:
// offered only for rows fetched again without changing anything, it fetches the same rows and
// the server holds what the client's single run left.
#include <optional>
#include <regex>

#include <QAction>

#include "SQLEditorWindowFixture.h"
#include "TEditorServer.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TStatementRules.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/text/TextRoutines.h"
#include "support/RegisterConnection.h"
#include "support/TServerClient.h"
#include "support/TestServers.h"

namespace
{

enum class TRoad { Outside, UsersTransaction, TableLocks, AutocommitOff };

const char* RoadName(TRoad road)
{
    switch (road) {
    case TRoad::Outside:
        return "outside a transaction";
    case TRoad::UsersTransaction:
        return "in the user's transaction";
    case TRoad::TableLocks:
        return "with table locks held";
    default:
        return "with autocommit off";
    }
}

// What the table of roads makes of a statement.
enum class TKind {
    Query,      // opened for its rows, no question on any road
    Change,     // changes rows: outside asked about with its count; shown in the status elsewhere
    Definition, // create, drop: "Do you accept the given query" wherever no transaction is open
    Script,     // several statements: "N queries will be proceeded", outside the rows too
    Answer      // another statement answering with rows (SHOW, a procedure, an execute block)
};

// "{s}" stands for the side's suffix. Refresh: its rows can be fetched again without changing
// anything, as the table of roads says of a query, a SHOW (not of a procedure nor a block, which
// may change anything).
struct TCase {
    const char* Name;
    TKind Kind;
    const char* Statement;
    bool Refresh = false;
};

// A server's fixture: its tables made afresh on each side, one value telling every row and
// column the side holds, its cases and roads, and how its client says a transaction is open.
struct TServerCases {
    std::vector<const char*> Setup;
    const char* Held;
    std::vector<TCase> Cases;
    std::vector<TRoad> Roads;
    // Asked after the statement in the client: 1, t or true while a transaction is open; none
    // where the client is always in one (isql).
    const char* InTransaction;
};

const TServerCases& PgCases()
{
    static const TServerCases cases = {
        {"drop table if exists \"Road Ørder{s}\"", "drop table if exists \"Road new{s}\"",
         "drop table if exists \"Road old{s}\"",
         "create table \"Road Ørder{s}\" (id serial primary key, \"select\" text, "
         "amount numeric(10, 2), ratio double precision, doc jsonb, data bytea, "
         "made timestamptz default '2024-03-31 01:30:00+01', note text default 'n/a', "
         "twice integer generated always as (id * 2) stored)",
         "insert into \"Road Ørder{s}\" (\"select\", amount, ratio, doc, data) values "
         "('Ærø', 12.50, 0.1, '{\"k\": [1, null]}', '\\x00ff41'), "
         "('Wien', null, -1e300, null, null), ('Ölfen', 3.25, null, '[]', ''), "
         "('a|b', 0, 1.5, '{}', '\\x7f'), ('e', 5, 2, null, null), ('f', 6, 3, null, null), "
         "('g', 7, 4, null, null), (null, null, null, null, null)",
         "create table \"Road old{s}\" (n int)"},
        "select coalesce((select string_agg(row_to_json(t)::text, ',' order by id) from "
        "\"Road Ørder{s}\" t), '') || ' new:' || (to_regclass('\"Road new{s}\"') is not null) || "
        "' old:' || (to_regclass('\"Road old{s}\"') is not null)",
        {
            {"query", TKind::Query,
             "select id, \"select\", amount from \"Road Ørder{s}\" where id <= 4 order by id",
             true},
            {"insert", TKind::Change,
             "insert into \"Road Ørder{s}\" (\"select\", amount) values ('neu', 1.25)"},
            {"update", TKind::Change,
             "update \"Road Ørder{s}\" set amount = amount + 1 where id in (1, 2, 3)"},
            {"delete returning", TKind::Change,
             "delete from \"Road Ørder{s}\" where id in (1, 2) returning id, \"select\""},
            {"update returning", TKind::Change,
             "update \"Road Ørder{s}\" set \"select\" = \"select\" || '!' where id in (3, 4) "
             "returning id, \"select\", twice"},
            {"insert returning", TKind::Change,
             "insert into \"Road Ørder{s}\" (\"select\", amount) values ('once', 2.5) "
             "returning id, \"select\", note"},
            {"data-changing with", TKind::Change,
             "with d as (delete from \"Road Ørder{s}\" where id in (5, 6) returning id, "
             "\"select\") select id, \"select\" from d order by id"},
            {"copy of a delete", TKind::Change,
             "copy (delete from \"Road Ørder{s}\" where id = 7 returning id, \"select\") "
             "to stdout"},
            {"create", TKind::Definition, "create table \"Road new{s}\" (n int)"},
            {"drop", TKind::Definition, "drop table \"Road old{s}\""},
            {"show", TKind::Answer, "show max_identifier_length", true},
            {"script", TKind::Script,
             "insert into \"Road Ørder{s}\" (\"select\") values ('s1');\n"
             "delete from \"Road Ørder{s}\" where id = 8"},
        },
        {TRoad::Outside, TRoad::UsersTransaction},
        "select statement_timestamp() <> transaction_timestamp()"};
    return cases;
}

const TServerCases& MyCases()
{
    static const TServerCases cases = {
        {"drop table if exists `Road Ørder{s}`", "drop table if exists `Road new{s}`",
         "drop table if exists `Road old{s}`", "drop procedure if exists `Road proc{s}`",
         "create table `Road Ørder{s}` (id int auto_increment primary key, "
         "`select` varchar(20), amount decimal(10, 2), ratio double, doc json, data blob, "
         "made timestamp default '2024-03-31 01:30:00', note varchar(20) default 'n/a', "
         "twice decimal(12, 2) as (amount * 2) stored)",
         "insert into `Road Ørder{s}` (`select`, amount, ratio, doc, data) values "
         "('Ærø', 12.50, 0.1, '{\"k\": [1, null]}', x'00ff41'), "
         "('Wien', null, -1e300, null, null), ('Ölfen', 3.25, null, '[]', ''), "
         "('a\\tb', 0, 1.5, '{}', x'7f'), ('e', 5, 2, null, null), ('f', 6, 3, null, null), "
         "('g', 7, 4, null, null), (null, null, null, null, null)",
         "create table `Road old{s}` (n int)",
         "create procedure `Road proc{s}`() select id, `select` from `Road Ørder{s}` "
         "where id <= 2 order by id"},
        "select concat(coalesce((select group_concat(concat_ws(':', id, `select`, amount, "
        "ratio, doc, hex(data), made, note, twice) order by id separator ',') from "
        "`Road Ørder{s}`), ''), ' new:', (select count(*) from information_schema.tables where "
        "table_schema = database() and table_name = 'Road new{s}'), ' old:', (select count(*) "
        "from information_schema.tables where table_schema = database() and table_name = "
        "'Road old{s}'))",
        {
            {"query", TKind::Query,
             "select id, `select`, amount from `Road Ørder{s}` where id <= 4 order by id", true},
            {"insert", TKind::Change,
             "insert into `Road Ørder{s}` (`select`, amount) values ('neu', 1.25)"},
            {"update", TKind::Change,
             "update `Road Ørder{s}` set amount = amount + 1 where id in (1, 2, 3)"},
            {"delete returning", TKind::Change,
             "delete from `Road Ørder{s}` where id in (1, 2) returning id, `select`"},
            {"insert returning", TKind::Change,
             "insert into `Road Ørder{s}` (`select`, amount) values ('once', 2.5), "
             "('twice', 3.5) returning id, `select`, note"},
            {"create", TKind::Definition, "create table `Road new{s}` (n int)"},
            {"drop", TKind::Definition, "drop table `Road old{s}`"},
            {"show", TKind::Answer, "show variables like 'lower_case_table_names'", true},
            {"procedure", TKind::Answer, "call `Road proc{s}`()"},
            {"script", TKind::Script,
             "insert into `Road Ørder{s}` (`select`) values ('s1');\n"
             "delete from `Road Ørder{s}` where id = 8"},
        },
        {TRoad::Outside, TRoad::UsersTransaction, TRoad::TableLocks, TRoad::AutocommitOff},
        "select @@in_transaction"};
    return cases;
}

const TServerCases& FbCases()
{
    static const TServerCases cases = {
        {"create table \"Road Order{s}\" (id integer generated by default as identity primary "
         "key, \"SELECT\" varchar(20), amount numeric(10, 2), ratio double precision, "
         "note varchar(20) default 'n/a', data blob, twice computed by (id * 2))",
         "insert into \"Road Order{s}\" (\"SELECT\", amount, ratio, data) values ('Ærø', 12.50, "
         "0.1, x'00ff41')",
         "insert into \"Road Order{s}\" (\"SELECT\", amount, ratio) values ('Wien', null, -1e300)",
         "insert into \"Road Order{s}\" (\"SELECT\", amount) values ('Ölfen', 3.25)",
         "insert into \"Road Order{s}\" (\"SELECT\", amount) values ('d', 0)",
         "insert into \"Road Order{s}\" (\"SELECT\", amount) values ('e', 5)",
         "insert into \"Road Order{s}\" (\"SELECT\", amount) values (null, null)",
         "create table \"Road old{s}\" (n int)"},
        "select cast(coalesce((select list(id || ':' || coalesce(\"SELECT\", '-') || ':' || "
        "coalesce(amount, '-') || ':' || coalesce(note, '-') || ':' || twice, ',') from (select "
        "* from \"Road Order{s}\" order by id)), '') || ' new:' || (select count(*) from "
        "rdb$relations where rdb$relation_name = 'Road new{s}') || ' old:' || (select count(*) "
        "from rdb$relations where rdb$relation_name = 'Road old{s}') as varchar(4000)) "
        "from rdb$database",
        {
            {"query", TKind::Query,
             "select id, \"SELECT\", amount from \"Road Order{s}\" where id <= 4 order by id",
             true},
            {"insert", TKind::Change,
             "insert into \"Road Order{s}\" (\"SELECT\", amount) values ('neu', 1.25)"},
            {"update", TKind::Change,
             "update \"Road Order{s}\" set amount = amount + 1 where id in (1, 2, 3)"},
            {"delete", TKind::Change, "delete from \"Road Order{s}\" where id in (1, 2)"},
            {"update returning", TKind::Change,
             "update \"Road Order{s}\" set \"SELECT\" = 'r' where id = 3 returning id, "
             "\"SELECT\", twice"},
            {"selectable execute block", TKind::Answer,
             "execute block returns (n int) as begin n = 1; suspend; n = 2; suspend; end"},
            {"create", TKind::Definition, "create table \"Road new{s}\" (n int)"},
            {"drop", TKind::Definition, "drop table \"Road old{s}\""},
            {"script", TKind::Script,
             "insert into \"Road Order{s}\" (\"SELECT\") values ('s1');\n"
             "delete from \"Road Order{s}\" where id = 5"},
        },
        {TRoad::Outside, TRoad::UsersTransaction},
        nullptr};
    return cases;
}

// What one side showed and left.
struct TSeen {
    // The server refused it (MariaDB a new table while table locks are held): the editor's
    // error box, the client's error.
    bool Failed = false;
    std::vector<AnsiString> Asked;
    // The count the questions or the status stated; none where they state none.
    std::optional<int> Count;
    std::vector<AnsiString> Rows;
    std::optional<bool> InTransaction;
    AnsiString Held;
    bool operator==(const TSeen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TSeen& seen)
{
    out << (seen.Failed ? "failed, " : "") << "asked:";
    for (const AnsiString& text : seen.Asked)
        out << " [" << text << "]";
    out << " count: " << (seen.Count ? std::to_string(*seen.Count) : "none") << " rows:";
    for (const AnsiString& row : seen.Rows)
        out << " [" << row << "]";
    out << " in a transaction: "
        << (seen.InTransaction ? (*seen.InTransaction ? "yes" : "no") : "not asked")
        << " held: " << seen.Held;
    return out;
}

// The statements of a script as each side sends them.
std::vector<AnsiString> Pieces(const AnsiString& statement, bool script)
{
    if (!script)
        return {statement};
    std::vector<AnsiString> pieces;
    std::size_t from = 0;
    for (std::size_t at = statement.find(";\n"); at != AnsiString::npos;
         at = statement.find(";\n", from)) {
        pieces.push_back(statement.substr(from, at - from));
        from = at + 2;
    }
    pieces.push_back(statement.substr(from));
    return pieces;
}

class StatementKindsOnEveryRoadTest : public SQLEditorWindowFixture,
                                      public ::testing::WithParamInterface<TEditorServer>
{
  protected:
    ServerType Server() const { return GetParam().Type; }
    bool Pg() const { return Server() == stype::PostgreSQL; }
    bool My() const { return Server() == stype::MySQL; }
    bool Fb() const { return Server() == stype::Firebird; }
    const TServerCases& Cases() const { return Pg() ? PgCases() : My() ? MyCases() : FbCases(); }
    TServerClient::TKind Client() const
    {
        return Pg()   ? TServerClient::TKind::Psql
               : My() ? TServerClient::TKind::MariaDb
                      : TServerClient::TKind::IsqlFb;
    }

    static AnsiString Side(const AnsiString& text, const AnsiString& suffix)
    {
        return ReplaceAll(text, "{s}", suffix);
    }

    // The questions the table of roads asks of the case, the count taken from the client.
    std::vector<AnsiString> Questions(const TCase& c, TRoad road, int count) const
    {
        const bool outside = road == TRoad::Outside;
        const bool typed = road == TRoad::TableLocks || road == TRoad::AutocommitOff;
        const std::size_t statements = Pieces(c.Statement, c.Kind == TKind::Script).size();
        switch (c.Kind) {
        case TKind::Change:
            return outside ? std::vector<AnsiString>{TStatementRules::RowsQuestion(count)}
                           : std::vector<AnsiString>{};
        case TKind::Definition:
            return outside || typed ? std::vector<AnsiString>{TStatementRules::AcceptQueryQuestion(
                                          Side(c.Statement, EditorSide))}
                                    : std::vector<AnsiString>{};
        case TKind::Script:
            if (outside)
                return {TStatementRules::MultiQuestion(int(statements)),
                        TStatementRules::RowsQuestion(count)};
            return {TStatementRules::MultiQuestion(int(statements))};
        default:
            return {};
        }
    }

    // The last question is a rows question: what Cancel refuses ran, and is rolled back.
    static bool RunsBeforeCancel(const std::vector<AnsiString>& questions)
    {
        return !questions.empty() && questions.back().find("will be affected") != AnsiString::npos;
    }

    // --- the editor's side

    void OpenOnNewSession()
    {
        CloseWindow();
        TDatabaseManager::ReleaseInstance();
        RegisterConnection(
            GetParam().Kind, editor,
            {GetParam().Connection, Server(), editor.Server, editor.User, editor.Database});
        OpenWindow();
    }

    IBaseConnection& WindowConnection() { return *window->Connection->Connection; }

    void Type(const AnsiString& statement, std::vector<bool> answers)
    {
        prompt->Answers.assign(answers.begin(), answers.end());
        window->Editor->setText(QString::fromStdString(statement));
        PressSelectAll();
        PressExecute();
    }

    // The statements that put the session on the road, and take it off it again.
    std::vector<AnsiString> RoadIn(TRoad road, const AnsiString& suffix) const
    {
        switch (road) {
        case TRoad::TableLocks:
            return {Side("lock tables `Road Ørder{s}` write, `Road old{s}` write", suffix)};
        case TRoad::AutocommitOff:
            return {"set autocommit = 0"};
        default:
            return {};
        }
    }
    static std::vector<AnsiString> RoadOut(TRoad road)
    {
        switch (road) {
        case TRoad::TableLocks:
            return {"unlock tables"};
        case TRoad::AutocommitOff:
            return {"commit", "set autocommit = 1"};
        default:
            return {};
        }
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
                line += (column > 0 ? "|" : "") +
                        grid.index(row, column).data().toString().toStdString();
            lines.push_back(ReplaceAll(line, "\t", "|"));
        }
        return lines;
    }

    static std::optional<int> StatedCount(const std::vector<AnsiString>& asked,
                                          const AnsiString& status)
    {
        static const std::regex question("^(\\d+) rows? will be affected");
        static const std::regex told("^(\\d+) row\\(s\\) were affected\\.");
        std::smatch match;
        for (const AnsiString& text : asked)
            if (std::regex_search(text, match, question))
                return std::stoi(match[1]);
        if (std::regex_search(status, match, told))
            return std::stoi(match[1]);
        return std::nullopt;
    }

    // The run in the editor; refreshed says whether Refresh was offered, and the rows it
    // fetched then.
    TSeen RunInEditor(const TCase& c, TRoad road, std::vector<bool> answers,
                      std::optional<std::vector<AnsiString>>& refreshed)
    {
        OpenOnNewSession();
        for (const AnsiString& statement : RoadIn(road, EditorSide))
            Type(statement, {true});
        if (road == TRoad::UsersTransaction)
            WindowConnection().StartTransaction();
        EXPECT_TRUE(errors.empty()) << errors[0];
        errors.clear();
        prompt->Asked.clear();
        statusBar->SetPanelText(0, "");
        Type(Side(c.Statement, EditorSide), std::move(answers));
        TSeen seen;
        seen.Failed = !errors.empty();
        errors.clear();
        for (const auto& asked : prompt->Asked)
            seen.Asked.push_back(asked.Text);
        seen.Rows = GridLines();
        if (c.Kind == TKind::Change || c.Kind == TKind::Script)
            seen.Count = StatedCount(seen.Asked, Panel(0));
        if (Cases().InTransaction)
            seen.InTransaction = WindowConnection().InTransaction();
        refreshed.reset();
        QAction* refresh = window->actRefreshData;
        if (refresh->isEnabled()) {
            ClickResultsBar("actRefreshData");
            refreshed = GridLines();
        }
        // A MariaDB definition ended the user's transaction itself, as it does in the client.
        if (road == TRoad::UsersTransaction && WindowConnection().InTransaction())
            WindowConnection().Commit();
        for (const AnsiString& statement : RoadOut(road))
            Type(statement, {true});
        EXPECT_TRUE(errors.empty()) << errors[0];
        seen.Held = Held(EditorSide);
        return seen;
    }

    // --- the client's side

    // The client's own lines: rows, its count (psql's tag, isql's records, mariadb's
    // row_count()) taken out.
    static std::optional<int> TakeCount(std::vector<AnsiString>& lines, bool pg, bool fb)
    {
        static const std::regex tag("^[A-Z]+( [A-Z]+)*( \\d+)*$");
        static const std::regex counted("^(INSERT \\d+|UPDATE|DELETE|MERGE|COPY) (\\d+)$");
        static const std::regex records("^Records affected: (\\d+)$");
        std::optional<int> count;
        std::vector<AnsiString> rows;
        for (const AnsiString& line : lines) {
            std::smatch match;
            if (pg && std::regex_match(line, match, counted))
                count = std::stoi(match[2]);
            else if (fb && std::regex_match(line, match, records))
                count = std::stoi(match[1]);
            else if (!(pg && std::regex_match(line, tag)) &&
                     !(fb && std::regex_match(line, records)))
                rows.push_back(line);
        }
        lines = rows;
        return count;
    }

    // A client's row as the grid shows it: values parted by "|", NULL empty.
    static AnsiString AsShown(const AnsiString& line)
    {
        AnsiString shown;
        std::size_t from = 0;
        const AnsiString parted = ReplaceAll(line, "\t", "|");
        for (std::size_t at = parted.find('|');; at = parted.find('|', from)) {
            const AnsiString value = parted.substr(from, at == AnsiString::npos ? at : at - from);
            shown += (from > 0 ? "|" : "") +
                     (value == "NULL" || value == "<null>" ? AnsiString() : value);
            if (at == AnsiString::npos)
                return shown;
            from = at + 1;
        }
    }

    AnsiString Begin() const { return Pg() ? "begin" : My() ? "start transaction" : "commit"; }

    // The case in the client on one session, framed as the editor frames it: a transaction of
    // the editor's own that the answer ends (a script's, or one that Cancel rolls back), or the
    // user's; ran: the statement runs at all (Cancel to a question before it runs nothing).
    // unchanged := the client's run left the rows as they were.
    TSeen RunInClient(const TCase& c, TRoad road, bool ran, bool rolledBack, bool& unchanged)
    {
        const bool script = c.Kind == TKind::Script;
        const bool own = road == TRoad::Outside && (script || rolledBack);
        const bool users = road == TRoad::UsersTransaction;
        std::vector<AnsiString> statements = ClientSetup();
        const std::size_t heldBefore = statements.size();
        if (Fb())
            statements.push_back(Side(Cases().Held, ClientSide));
        for (const AnsiString& statement : RoadIn(road, ClientSide))
            statements.push_back(statement);
        if (own || users)
            statements.push_back(Begin());
        std::vector<std::size_t> printedBy;
        for (const AnsiString& piece : Pieces(Side(c.Statement, ClientSide), script)) {
            if (!ran)
                break;
            printedBy.push_back(statements.size());
            statements.push_back(piece);
            if (My())
                statements.push_back("select row_count()");
        }
        if (own)
            statements.push_back(rolledBack ? "rollback" : "commit");
        const std::size_t probe = statements.size();
        if (Cases().InTransaction)
            statements.push_back(Cases().InTransaction);
        if (users)
            statements.push_back("commit");
        for (const AnsiString& statement : RoadOut(road))
            statements.push_back(statement);
        if (Fb())
            statements.push_back("commit");
        const std::size_t heldAfter = statements.size();
        if (Fb())
            statements.push_back(Side(Cases().Held, ClientSide));
        AnsiString failures;
        const std::vector<std::vector<AnsiString>> printed =
            TServerClient::Run(Client(), client, statements, &failures, nullptr, true);
        TSeen seen;
        seen.Failed = failures.find("ERROR") != AnsiString::npos ||
                      failures.find("Statement failed") != AnsiString::npos;
        int count = 0;
        for (const std::size_t at : printedBy) {
            std::vector<AnsiString> lines =
                at < printed.size() ? printed[at] : std::vector<AnsiString>{};
            std::optional<int> stated = TakeCount(lines, Pg(), Fb());
            if (My() && at + 1 < printed.size() && !printed[at + 1].empty()) {
                const int rowCount = std::stoi(printed[at + 1][0]);
                if (rowCount >= 0)
                    stated = rowCount;
            }
            // A statement that changes rows and answers with them without a count (COPY, a
            // WITH; MariaDB's RETURNING) changed the rows it answered with.
            count += stated ? *stated : int(lines.size());
            for (const AnsiString& line : lines)
                seen.Rows.push_back(AsShown(line));
        }
        if (!printedBy.empty() && (c.Kind == TKind::Change || c.Kind == TKind::Script))
            seen.Count = count;
        if (Cases().InTransaction && probe < printed.size() && !printed[probe].empty())
            seen.InTransaction = printed[probe][0] == "1" || printed[probe][0] == "t";
        if (Fb()) {
            seen.Held = ClientHeld(printed, heldAfter);
            unchanged = ClientHeld(printed, heldBefore) == seen.Held;
        } else {
            seen.Held = Held(ClientSide);
            unchanged = seen.Held == heldBeforeClient;
        }
        return seen;
    }

    AnsiString ClientHeld(const std::vector<std::vector<AnsiString>>& printed, std::size_t at) const
    {
        if (at >= printed.size() || printed[at].empty())
            return "none";
        return ReplaceAll(printed[at][0], ClientSide, "{s}");
    }

    // Firebird's client side is made by the client itself: the engine a test program embeds
    // would hold the database file it opened, which the client then could not open.
    std::vector<AnsiString> ClientSetup() const
    {
        std::vector<AnsiString> setup;
        if (!Fb())
            return setup;
        for (const char* statement : Cases().Setup)
            setup.push_back(Side(statement, ClientSide));
        setup.push_back("commit");
        return setup;
    }

    // --- both sides

    void SetUpSide(const AnsiString& suffix)
    {
        if (Pg())
            admin->Client().Execute("set client_min_messages = warning");
        TCustomConnection& connection = Fb() ? *editorAdmin : *admin;
        for (const char* statement : Cases().Setup)
            connection.Client().Execute(Side(statement, suffix));
    }

    AnsiString Held(const AnsiString& suffix)
    {
        TCustomConnection& connection = Fb() ? *editorAdmin : *admin;
        const auto cursor = connection.Client().Open(Side(Cases().Held, suffix));
        std::vector<TCellRef> row;
        const AnsiString held = cursor->Fetch(row) && !row[0].IsNull
                                    ? AnsiString(row[0].Data, row[0].Size)
                                    : AnsiString("none");
        return ReplaceAll(held, suffix, "{s}");
    }

    void SetUp() override
    {
        SQLEditorWindowFixture::SetUp();
        if (Fb()) {
            QDB_NEED(firebird, TestServers::NewFirebirdDatabase("roads_qe"));
            editor = firebird;
            return;
        }
        QDB_NEED(params, Pg() ? TestServers::PostgreSQL() : TestServers::MariaDB());
        editor = client = params;
        admin = std::make_unique<TCustomConnection>(GetParam().Kind, params);
        admin->Open();
    }

    // Each case afresh on both sides, no window left open on them; the client's rows before it
    // runs.
    void Afresh()
    {
        CloseWindow();
        TDatabaseManager::ReleaseInstance();
        if (Fb()) {
            // New database files: a table's identity starts again only with the table, and the
            // client's is made by the client (ClientSetup).
            editorAdmin.reset();
            editor = *TestServers::NewFirebirdDatabase("roads_qe");
            client = *TestServers::NewFirebirdDatabase("roads_qc");
            editorAdmin = std::make_unique<TCustomConnection>(GetParam().Kind, editor);
            editorAdmin->Open();
            SetUpSide(EditorSide);
            return;
        }
        SetUpSide(EditorSide);
        SetUpSide(ClientSide);
        heldBeforeClient = Held(ClientSide);
    }

    static constexpr const char* EditorSide = "_qe";
    static constexpr const char* ClientSide = "_qc";
    TConnectParams editor;
    TConnectParams client;
    std::unique_ptr<TCustomConnection> admin;
    std::unique_ptr<TCustomConnection> editorAdmin;
    AnsiString heldBeforeClient;
};

} // namespace

TEST_P(StatementKindsOnEveryRoadTest, EachKindOnEachRoadAsTheServersOwnClient)
{
    for (const TRoad road : Cases().Roads)
        for (const TCase& c : Cases().Cases) {
            const AnsiString trace = AnsiString(c.Name) + ", " + RoadName(road);
            SCOPED_TRACE(trace);
            // OK to every question first; then, where one is asked, Cancel to the last.
            Afresh();
            bool unchanged = false;
            const TSeen clientOk = RunInClient(c, road, true, false, unchanged);
            const std::vector<AnsiString> questions =
                Questions(c, road, clientOk.Count.value_or(0));
            std::optional<std::vector<AnsiString>> refreshed;
            TSeen expected = clientOk;
            expected.Asked = questions;
            const TSeen editorOk =
                RunInEditor(c, road, std::vector<bool>(questions.size(), true), refreshed);
            EXPECT_EQ(editorOk, expected) << "answered OK";
            // Refresh is offered for rows that can be fetched again without changing anything
            // (never where the client's one run changed rows), and fetches the same rows; the
            // server holds what one run left (above).
            EXPECT_EQ(refreshed.has_value(), c.Refresh) << "Refresh after OK";
            EXPECT_TRUE(!refreshed || unchanged) << "Refresh offered for a statement that changes";
            if (refreshed) {
                EXPECT_EQ(*refreshed, editorOk.Rows) << "rows fetched again";
            }
            if (questions.empty())
                continue;
            Afresh();
            const bool runs = RunsBeforeCancel(questions);
            TSeen cancelled = RunInClient(c, road, runs, runs, unchanged);
            cancelled.Asked = questions;
            std::vector<bool> answers(questions.size(), true);
            answers.back() = false;
            const TSeen editorCancel = RunInEditor(c, road, answers, refreshed);
            EXPECT_EQ(editorCancel, cancelled) << "answered Cancel";
            EXPECT_FALSE(refreshed.has_value()) << "Refresh after Cancel";
        }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, StatementKindsOnEveryRoadTest,
    ::testing::Values(TEditorServer{"pg", TClientKind::PostgreSQL, ctype::PostgreSQL,
                                    stype::PostgreSQL},
                      TEditorServer{"my", TClientKind::MySQL, ctype::MySQL, stype::MySQL},
                      TEditorServer{"fb", TClientKind::Firebird, ctype::Firebird, stype::Firebird}),
    [](const auto& info) { return std::string(info.param.Name); });
