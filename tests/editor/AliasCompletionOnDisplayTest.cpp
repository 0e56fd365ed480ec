// Completion after "alias." on the real servers, as a user meets it: type a statement whose
// tables carry awkward names (quoted mixed case, blanks, a dot, non-ASCII, another schema),
// type the "." or press Ctrl+Space, read the columns the list shows, pick one and read the
// editor. Also painted on a real display, where the list is a window of its own.
#include <QGuiApplication>
#include <QImage>

#include "SQLEditorWindowFixture.h"
#include "childwin/TCompletionFormat.h"
#include "childwin/TCompletionPopup.h"
#include "childwin/TCompletionProposal.h"
#include "dialects/DialectFactory.h"
#include "dialects/ISQL.h"
#include "support/RegisterConnection.h"
#include "support/TestServers.h"
#include "support/UserInput.h"

namespace
{

// One server the suite runs on. Quote is the character that Quoted wraps names in and that
// ForServer puts in place of each '"' of a case. HasSchemas decides whether CreateTables makes the
// three schemas and whether the cases marked NeedsSchemas run at all.
struct TCompletionServer {
    const char* Name;
    TClientKind Kind;
    ConnectionType Connection;
    ServerType Server;
    char Quote;
    bool HasSchemas;
};

// GoogleTest calls this to print the parameter in failure messages, so a failure shows the
// server's name rather than the struct's raw bytes.
void PrintTo(const TCompletionServer& server, std::ostream* out)
{
    *out << server.Name;
}

// Firebird has no schemas: its tables go straight into the test's own database file, and every
// NeedsSchemas case is skipped there.
const TCompletionServer Servers[] = {
    {"PostgreSQL", TClientKind::PostgreSQL, ctype::PostgreSQL, stype::PostgreSQL, '"', true},
    {"MariaDB", TClientKind::MySQL, ctype::MySQL, stype::MySQL, '`', true},
    {"Firebird", TClientKind::Firebird, ctype::Firebird, stype::Firebird, '"', false},
};

// Written with '"' for the server's quote and %other% for the second schema's quoted name. A
// statement ending in "." opens the list through the trigger character, any other through
// Ctrl+Space. No shown columns: no list opens.
struct TTypedCase {
    const char* Typed;
    // The first column of each row, in the list's order, as Shown() reads it.
    std::vector<const char*> Shown;
    // The number of Down keys pressed before Return; 1 picks the second item shown.
    int Down;
    // The editor's whole text after Return, also passed through ForServer.
    const char* Text;
    bool NeedsSchemas = false;
};

// The "t.Sec" case ends in no ".", so Ctrl+Space opens a list already narrowed to the one column
// starting with the typed part. The alias P typed as p still finds qac_plain. "my tab" in lower
// case matches no table, so nothing opens. x names no alias of the statement. A plain column such
// as full_name is inserted without quotes.
const TTypedCase Cases[] = {
    {"select * from \"My Tab\" t where t.",
     {"Mixed Col", "Second Col"},
     1,
     "select * from \"My Tab\" t where t.\"Second Col\""},
    {"select * from \"a.b\" x where x.",
     {"Dot Col"},
     0,
     "select * from \"a.b\" x where x.\"Dot Col\""},
    {"select * from \"Café\" c where c.",
     {"Crème Col"},
     0,
     "select * from \"Café\" c where c.\"Crème Col\""},
    {"select * from qac_plain P where p.",
     {"Plain Col"},
     0,
     "select * from qac_plain P where p.\"Plain Col\""},
    {"select * from \"My Tab\" where \"My Tab\".",
     {"Mixed Col", "Second Col"},
     0,
     "select * from \"My Tab\" where \"My Tab\".\"Mixed Col\""},
    {"select * from \"My Tab\" t where t.Sec",
     {"Second Col"},
     0,
     "select * from \"My Tab\" t where t.\"Second Col\""},
    {"select * from %other%.\"My Tab\" o where o.",
     {"Other Col"},
     0,
     "select * from %other%.\"My Tab\" o where o.\"Other Col\"",
     true},
    {"select * from %shop%.customer c where c.",
     {"cust_id", "full_name"},
     1,
     "select * from %shop%.customer c where c.full_name",
     true},
    {"select * from %shop%.nothere c where c.", {}, 0, "", true},
    {"select * from nosuch_schema.customer c where c.", {}, 0, "", true},
    {"select * from \"my tab\" t where t.", {}, 0, ""},
    {"select * from nothere n where n.", {}, 0, ""},
    {"select * from \"My Tab\" t where x.", {}, 0, ""},
};

// Each test calls Params, CreateTables, Connect and OpenWindow in that order, then Open once per
// typed statement. Params must come first because every schema name is built from test_.
class AliasCompletionOnDisplay : public SQLEditorWindowFixture,
                                 public ::testing::WithParamInterface<TCompletionServer>
{
  protected:
    void SetUp() override
    {
        SQLEditorWindowFixture::SetUp();
        // The window's completion works through the dialect factory, so it is installed after the
        // base fixture is up and cleared again in TearDown.
        InstallDialectFactory();
    }
    void TearDown() override
    {
        SQLEditorWindowFixture::TearDown();
        TDatabaseManager::SetDialectFactory(nullptr);
    }

    // The tests and their offscreen and display runs go side by side: each has its own
    // schemas or database file.
    AnsiString Tag() const { return test_ + " " + QGuiApplication::platformName().toStdString(); }
    // The name holds blanks, so every statement must pass it through Quoted. For example, Tag
    // "columns offscreen" gives "qac main columns offscreen".
    AnsiString MainSchema() const { return "qac main " + Tag(); }
    AnsiString OtherSchema() const { return "qac other " + Tag(); }
    // A schema of a plain name, none of whose tables the browsed schema has.
    AnsiString ShopSchema() const
    {
        // Underscores rather than blanks, for example "qac_shop_columns_offscreen", so that %shop%
        // can appear unquoted in a statement.
        return "qac_shop_" + test_ + "_" + QGuiApplication::platformName().toStdString();
    }

    // Stores the test's name before anything reads Tag. An empty result means the server is
    // absent. Firebird gets a new database file named after the test and the platform.
    std::optional<TConnectParams> Params(const AnsiString& test)
    {
        test_ = test;
        switch (GetParam().Kind) {
        case TClientKind::PostgreSQL:
            return TestServers::PostgreSQL();
        case TClientKind::MySQL:
            return TestServers::MariaDB();
        default:
            return TestServers::NewFirebirdDatabase("alias_completion_" + test_ + "_" +
                                                    QGuiApplication::platformName().toStdString());
        }
    }

    // The quote is not doubled inside the name; none of the names used here contains it.
    AnsiString Quoted(const AnsiString& name) const
    {
        const char q = GetParam().Quote;
        return q + name + q;
    }

    // The case's text for this server.
    AnsiString ForServer(const char* text) const
    {
        AnsiString result;
        for (const char* c = text; *c; ++c) {
            if (AnsiString(c).rfind("%other%", 0) == 0) {
                result += Quoted(OtherSchema());
                c += 6;
            } else if (AnsiString(c).rfind("%shop%", 0) == 0) {
                result += ShopSchema();
                c += 5;
            } else {
                result += *c == '"' ? GetParam().Quote : *c;
            }
        }
        return result;
    }

    // Commits whenever the client left a transaction open, so the tables are already committed
    // when the window's connection reads the catalog from its own session.
    void Run(TClientConnection& client, const AnsiString& sql)
    {
        client.Execute(sql);
        if (client.InTransaction())
            client.Commit();
    }

    // The tables, made on a session of their own; the window's connection opens on them.
    void CreateTables(TConnectParams& params)
    {
        // A session of its own, which ends when maker goes out of scope, before the window's
        // connection is registered.
        TCustomConnection maker(GetParam().Kind, params);
        maker.Open();
        TClientConnection& client = maker.Client();
        AnsiString main;
        AnsiString other;
        if (GetParam().HasSchemas) {
            const bool pg = GetParam().Kind == TClientKind::PostgreSQL;
            // Each schema is dropped before it is created, so a rerun starts empty. On MariaDB a
            // schema is a database, and only PostgreSQL takes cascade.
            for (const AnsiString& schema : {MainSchema(), OtherSchema(), ShopSchema()}) {
                Run(client, (pg ? "drop schema if exists " : "drop database if exists ") +
                                Quoted(schema) + (pg ? " cascade" : ""));
                Run(client, (pg ? "create schema " : "create database ") + Quoted(schema));
            }
            main = Quoted(MainSchema()) + ".";
            other = Quoted(OtherSchema()) + ".";
        }
        // On Firebird main stays empty, so the tables are made in the connected database itself.
        Run(client, "create table " + main + Quoted("My Tab") + " (" + Quoted("Mixed Col") +
                        " integer, " + Quoted("Second Col") + " varchar(10))");
        Run(client,
            "create table " + main + Quoted("a.b") + " (" + Quoted("Dot Col") + " integer)");
        Run(client,
            "create table " + main + Quoted("Café") + " (" + Quoted("Crème Col") + " integer)");
        Run(client, "create table " + main + "qac_plain (" + Quoted("Plain Col") + " integer)");
        if (GetParam().HasSchemas) {
            Run(client, "create table " + other + Quoted("My Tab") + " (" + Quoted("Other Col") +
                            " integer)");
            Run(client, "create table " + ShopSchema() +
                            ".customer (cust_id integer, full_name varchar(40))");
        }
        // params is taken by reference: the MariaDB window then connects with the main schema as
        // its database, and unqualified names such as qac_plain resolve there.
        if (GetParam().Kind == TClientKind::MySQL)
            params.Database = MainSchema();
    }

    // Connects the next window's connection, its table list opening 10 ms after a ".".
    void Connect(const TConnectParams& params)
    {
        RegisterConnection(GetParam().Kind, params,
                           {GetParam().Connection, GetParam().Server, params.Server, params.User,
                            params.Database});
        // PostgreSQL has no database to switch, so the current schema is set to the main schema
        // instead.
        if (GetParam().Kind == TClientKind::PostgreSQL)
            TDatabaseManager::Instance()->GetCurrent()->SQL->SetCurrentSchema(MainSchema());
        TConfig::Instance()
            ->OpenSection("Environment\\Editor")
            ->WriteInteger("CompletionTimeInterval", 10);
    }

    TCompletionProposal* List() const { return window->SynCompletionProposal1; }

    void Open(const AnsiString& typed)
    {
        // Clears the editor and closes any list left by the previous case, so each statement is
        // typed fresh.
        window->Editor->setText("");
        List()->Close();
        UserInput::KeyClicks(window->Editor, QString::fromStdString(typed));
        if (typed.back() != '.')
            QTest::keyClick(window->Editor, Qt::Key_Space, Qt::ControlModifier);
        // Waits until the delay's timer has stopped, after which the list has either opened or
        // stayed shut.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !List()->DelayRunning(); }));
    }

    // Parses each row's display codes and keeps the text of its first column, the column's name.
    std::vector<AnsiString> Shown() const
    {
        std::vector<AnsiString> names;
        for (int row = 0; row < List()->Popup()->Count(); ++row)
            names.push_back(
                TCompletionFormat::Parse(List()->Popup()->DisplayText(row).toStdString())
                    .ColumnText(0));
        return names;
    }

    // True when some pixel of the list is the green of a character column's type.
    bool PaintsGreen() const
    {
        // Grabs the viewport as it is painted on screen. A pixel counts as green when green is
        // above 90 and red and blue are both below 60.
        TCompletionPopup* popup = List()->Popup();
        const QImage picture = popup->viewport()->grab().toImage();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.green() > 90 && c.red() < 60 && c.blue() < 60)
                    return true;
            }
        return false;
    }

    // Set by Params and read by every schema name and by the Firebird file name.
    AnsiString test_;
};

} // namespace

TEST_P(AliasCompletionOnDisplay, TheAliasBeforeTheDotOffersItsTablesColumns)
{
    QDB_NEED(params, Params("columns"));
    CreateTables(params);
    Connect(params);
    OpenWindow();
    for (const TTypedCase& c : Cases) {
        // The cases that name a schema cannot run on Firebird.
        if (c.NeedsSchemas && !GetParam().HasSchemas)
            continue;
        const AnsiString typed = ForServer(c.Typed);
        SCOPED_TRACE(typed);
        Open(typed);
        if (c.Shown.empty()) {
            EXPECT_FALSE(List()->IsOpen()) << "a name that stands for no saved table opens nothing";
            continue;
        }
        ASSERT_TRUE(List()->IsOpen());
        EXPECT_FALSE(window->SynCompletionProposal2->IsOpen()) << "the programs list stays shut";
        EXPECT_EQ(Shown(), std::vector<AnsiString>(c.Shown.begin(), c.Shown.end()));
        // A list of columns is 280 pixels wide, against 200 for the saved objects in the second
        // test.
        EXPECT_EQ(List()->Popup()->width(), 280);
        for (int i = 0; i < c.Down; ++i) {
            QTest::keyClick(window->Editor, Qt::Key_Down);
            QApplication::processEvents(); // the list follows the word after every key
        }
        QTest::keyClick(window->Editor, Qt::Key_Return);
        EXPECT_FALSE(List()->IsOpen());
        EXPECT_EQ(window->Editor->text().toStdString(), ForServer(c.Text));
    }
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

TEST_P(AliasCompletionOnDisplay, ListIsPaintedAndGoesBackToTheSavedObjects)
{
    QDB_NEED(params, Params("paint"));
    CreateTables(params);
    Connect(params);
    OpenWindow();
    Open(ForServer("select * from \"My Tab\" t where t."));
    ASSERT_TRUE(List()->IsOpen());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(List()->Popup()));
    EXPECT_TRUE(PaintsGreen()) << "the varchar column's type is drawn in green";

    // Escape shuts the column list; the typed " and " then leaves no word before the caret.
    QTest::keyClick(window->Editor, Qt::Key_Escape);
    Type(" and ");
    QTest::keyClick(window->Editor, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(List()->IsOpen()) << "no word before the caret: the saved objects";
    EXPECT_EQ(List()->Popup()->width(), 200);
    std::vector<AnsiString> shown = Shown();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), ""), int(shown.size()))
        << "an object item's first column holds only its picture";
    // The list has gone back to the window's saved object list rather than keeping the table's
    // columns.
    EXPECT_EQ(List()->InsertList, window->InsertListCopy);
    EXPECT_EQ(window->LastTable, "?");
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

// Each instance is named after its server, for example .../PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Servers, AliasCompletionOnDisplay, ::testing::ValuesIn(Servers),
                         [](const auto& info) { return std::string(info.param.Name); });
