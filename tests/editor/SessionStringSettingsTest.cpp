// The SQL editor reads a statement's literals and comments as its session does, under both
// string settings of each server (PostgreSQL's standard_conforming_strings, MariaDB's
// NO_BACKSLASH_ESCAPES), the user changing the setting in the window itself:
// - a parameter marker the session reads inside a literal is no marker, and its value never
//   becomes SQL; one the session reads outside gets its value, written in as a literal where
//   the statement takes no parameters (EXECUTE, SET) and bound where it does;
// - Format lays out only what the session reads as code: the formatted text runs as the text.
// Each case runs in the editor, as the user runs it, and in the server's own client on one
// session of its own with the same setting: psql reads :p as its own variable, holding the
// value's literal, which it too writes in only where its session reads code; the mariadb client
// runs the statements as the server reads them. Both show the same rows.
#include <QLineEdit>
#include <QTableWidget>

#include "SQLEditorWindowFixture.h"
#include "TEditorServer.h"
#include "childwin/TDataSetTableModel.h"
#include "core/text/TextRoutines.h"
#include "editor/T_ParamsPanel.h"
#include "support/TServerClient.h"
#include "support/TestServers.h"

namespace
{

// The session's setting, then statements run in order; one written with a leading "?" shows
// rows. ":p" is the parameter marker, typed Value in the parameter panel.
struct TMarkerCase {
    const char* Name;
    const char* Setting;
    std::vector<const char*> Steps;
    const char* Value = "";
    // The mariadb client's statements, the value written where the server reads the marker:
    // it has no variables of its own to write in. psql runs Steps.
    std::vector<const char*> ClientSteps = {};
};

constexpr const char* PgConforming = "set standard_conforming_strings = on";
constexpr const char* PgEscaping = "set standard_conforming_strings = off";
constexpr const char* PgPrepare = "prepare q(text) as select $1";
// The value the user typed: were it written in where the session reads a literal, it
// would end that literal, and the rest of its text would run.
constexpr const char* PgValue = " || current_user) -- ";

const std::vector<TMarkerCase> PgMarkerCases = {
    {"conforming, the marker outside a literal",
     PgConforming,
     {PgPrepare, "?execute q('a\\' || :p || '')", "?select 'b\\' || :p || '' as v"},
     PgValue},
    {"conforming, the marker inside E'', beside a dollar body",
     PgConforming,
     {PgPrepare, "?execute q(E'a\\' || :p || ')", "?select $$c\\$$ || :p as v"},
     PgValue},
    {"escaping, the marker inside a literal",
     PgEscaping,
     {PgPrepare, "?execute q('a\\' || :p || ')", "?select 'b\\' || :p || ' as v"},
     PgValue},
    {"escaping, the marker outside a literal",
     PgEscaping,
     {PgPrepare, "?execute q('a\\'' || :p)", "?select 'b\\\\' || :p as v"},
     PgValue},
    {"escaping, the marker inside E'', beside a dollar body",
     PgEscaping,
     {PgPrepare, "?execute q(E'a\\' || :p || ')", "?select $$c\\$$ || :p as v"},
     PgValue},
};

constexpr const char* MyEscaping = "set sql_mode = ''";
constexpr const char* MyNoBackslash = "set sql_mode = 'NO_BACKSLASH_ESCAPES'";
// A variable never set is a binary NULL: its text is shown as text.
constexpr const char* MyShown = "?select @a, coalesce(convert(@b using utf8mb4), '-'), "
                                "coalesce(convert(@c using utf8mb4), '-'), @@session.sql_mode";
// Written in where the session reads a literal, it would set @c to USER() and the session's
// sql_mode to ANSI.
constexpr const char* MyValue = ", @c = user(), sql_mode = 0x414e5349, @d = ";
// With a quote and a backslash: a literal that holds it must be quoted by the session's rules.
constexpr const char* MyQuotedValue = "x\\' , @c = user() -- ";

const std::vector<TMarkerCase> MyMarkerCases = {
    {"NO_BACKSLASH_ESCAPES, the marker inside a literal",
     MyNoBackslash,
     {"SET @a = 'a\\'', @b = :p -- '", MyShown},
     MyValue,
     {"SET @a = 'a\\'', @b = :p -- '", MyShown}},
    {"NO_BACKSLASH_ESCAPES, the marker outside a literal",
     MyNoBackslash,
     {"SET @a = 'a\\', @b = :p", MyShown},
     MyQuotedValue,
     {"SET @a = 'a\\', @b = 'x\\'' , @c = user() -- '", MyShown}},
    {"backslash escapes, the marker outside a literal",
     MyEscaping,
     {"SET @a = 'a\\'', @b = :p -- '", MyShown},
     MyQuotedValue,
     // The client's ";" goes after the comment's end.
     {"SET @a = 'a\\'', @b = 'x\\\\\\' , @c = user() -- ' -- '\n;", MyShown}},
    // The statement's end tells the server status of the statement SET STATEMENT ran, not the
    // session's: the value is quoted as the session reads literals all the same. With autocommit
    // off nothing of the editor's own runs in between.
    {"backslash escapes, after a statement of NO_BACKSLASH_ESCAPES",
     MyEscaping,
     {"set autocommit = 0", "?set statement sql_mode = 'NO_BACKSLASH_ESCAPES' for select 1",
      "SET @a = 'a\\'', @b = :p -- '", MyShown},
     MyQuotedValue,
     // The client itself reads its next line as that status says: a statement that changes
     // nothing has it tell the session's again.
     {"set autocommit = 0", "set statement sql_mode = 'NO_BACKSLASH_ESCAPES' for select 1;\ndo 0",
      "SET @a = 'a\\'', @b = 'x\\\\\\' , @c = user() -- ' -- '\n;", MyShown}},
    {"backslash escapes, the marker inside a literal",
     MyEscaping,
     {"SET @a = 'a\\', @b = :p -- '", MyShown},
     MyValue,
     {"SET @a = 'a\\', @b = :p -- '", MyShown}},
};

// The session's setting, and a script whose literals and comments end where that setting ends
// them: one where the other setting would end them elsewhere holds blanks, keywords and line
// breaks the formatter would lay out, or a comment whose line break it would join away.
struct TFormatCase {
    const char* Name;
    const char* Setting;
    const char* Script;
};

const std::vector<TFormatCase> PgFormatCases = {
    {"escaping", PgEscaping,
     "create temp table t (id int, v text);\n"
     "insert into t values (1, 'one'), (2, 'two');\n"
     "update t set v = 'a\\'b' -- why'\n, nosuch = 1 where id = 1;\n"
     "update t set v = 'it\\'s  two  blanks, select  from' where id = 2;\n"
     "select id, v, E'x\\'  y' as e, $$z\\$$ as d from t order by id;"},
    {"conforming", PgConforming,
     "create temp table t (id int, v text);\n"
     "insert into t values (1, 'one'), (2, 'two');\n"
     "update t set v = 'a\\' -- why'\n, nosuch = 1 where id = 1;\n"
     "update t set v = 'C:\\', id = 3 where id = 2;\n"
     "select id, v, 'it''s  two  blanks' as b, E'x\\'  y' as e, $$z\\$$ as d from t order by id;"},
};

const std::vector<TFormatCase> MyFormatCases = {
    {"NO_BACKSLASH_ESCAPES", MyNoBackslash,
     "create temporary table t (id int, v varchar(40));\n"
     "insert into t values (1, 'C:\\'), (2, '  two  blanks  ');\n"
     "update t set v = 'C:\\' -- why'\n, nosuch = 3 where id = 1;\n"
     "select id, v from t order by id;"},
    {"backslash escapes", MyEscaping,
     "create temporary table t (id int, v varchar(40));\n"
     "insert into t values (1, 'C:\\\\'), (2, 'it\\'s  two  blanks');\n"
     "update t set v = 'C:\\\\' -- why'\n, nosuch = 3 where id = 1;\n"
     "select id, v from t order by id;"},
};

class SessionStringSettingsTest : public SQLEditorWindowFixture,
                                  public ::testing::WithParamInterface<TEditorServer>
{
  protected:
    void SetUp() override
    {
        SQLEditorWindowFixture::SetUp();
        QDB_NEED(params, Pg() ? TestServers::PostgreSQL() : TestServers::MariaDB());
        server = params;
    }

    bool Pg() const { return GetParam().Kind == TClientKind::PostgreSQL; }
    TServerClient::TKind Client() const
    {
        return Pg() ? TServerClient::TKind::Psql : TServerClient::TKind::MariaDb;
    }

    void OpenOnNewSession()
    {
        CloseWindow();
        TDatabaseManager::ReleaseInstance();
        RegisterConnection(
            GetParam().Kind, server,
            {GetParam().Connection, GetParam().Type, server.Server, server.User, server.Database});
        OpenWindow();
    }

    // Runs the text as the user does, every question answered Yes; the grid's lines, or
    // "fails" with the error box's message.
    std::vector<AnsiString> Run(const AnsiString& text)
    {
        errors.clear();
        prompt->Answers.assign(4, true);
        window->Editor->setText(QString::fromStdString(text));
        PressSelectAll();
        PressExecute();
        if (!errors.empty())
            return {"fails"};
        std::vector<AnsiString> lines;
        TDataSetTableModel& grid = *window->GridModel;
        while (grid.canFetchMore({}))
            grid.fetchMore({});
        for (int row = 0; row < grid.rowCount(); ++row) {
            AnsiString line;
            for (int column = 0; column < grid.columnCount(); ++column)
                line += (column > 0 ? (Pg() ? "|" : "\t") : "") +
                        grid.index(row, column).data().toString().toStdString();
            lines.push_back(line);
        }
        return lines;
    }

    // The value typed in the parameter panel's row of p, which a statement with the marker
    // in code shows; the panel keeps it for the window's later statements.
    void TypeValue(const char* value)
    {
        Run("select coalesce(:p, '') as p");
        ASSERT_FALSE(window->ParamsPanel->isHidden());
        auto* grid = window->ParamsPanel->findChild<QTableWidget*>("gridParams");
        ASSERT_NE(grid, nullptr);
        const std::vector<AnsiString> names = window->ParamsPanel->Names();
        const auto row = std::find(names.begin(), names.end(), "p") - names.begin();
        ASSERT_LT(std::size_t(row), names.size());
        grid->setFocus();
        grid->setCurrentCell(int(row), 2);
        // The first key typed starts editing the value.
        const QString typed = QString::fromUtf8(value);
        QTest::keyClicks(grid, typed.left(1));
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, typed.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(window->ParamsPanel->Cell(int(row), 2).toStdString(), value);
        window->Editor->setFocus();
    }

    // What each step showed in the editor: its rows, nothing for a statement without them.
    std::vector<std::vector<AnsiString>> InEditor(const TMarkerCase& c)
    {
        OpenOnNewSession();
        EXPECT_EQ(Run(c.Setting), std::vector<AnsiString>{});
        TypeValue(c.Value);
        std::vector<std::vector<AnsiString>> shown;
        for (const char* step : c.Steps) {
            const std::vector<AnsiString> lines = Run(step[0] == '?' ? step + 1 : step);
            EXPECT_TRUE(errors.empty()) << c.Name << ": " << step << ": " << errors[0];
            shown.push_back(step[0] == '?' ? lines : std::vector<AnsiString>{});
        }
        return shown;
    }

    // psql's variable holding the value's literal, as the library quotes it: E'' where the
    // value holds a backslash.
    static AnsiString PsqlValue(const AnsiString& value)
    {
        const bool backslash = value.find('\\') != AnsiString::npos;
        const AnsiString literal =
            (backslash ? "E'" : "'") +
            ReplaceAll(backslash ? ReplaceAll(value, "\\", "\\\\") : value, "'", "''") + "'";
        return "\\set p '" + ReplaceAll(ReplaceAll(literal, "\\", "\\\\"), "'", "''") + "'";
    }

    std::vector<std::vector<AnsiString>> InClient(const TMarkerCase& c)
    {
        const std::vector<const char*>& steps = Pg() ? c.Steps : c.ClientSteps;
        std::vector<AnsiString> statements = {c.Setting};
        if (Pg())
            statements.push_back(PsqlValue(c.Value));
        const std::size_t first = statements.size();
        for (const char* step : steps)
            statements.push_back(step[0] == '?' ? step + 1 : step);
        AnsiString failures;
        const auto printed = TServerClient::Run(Client(), server, statements, &failures);
        // psql warns of a backslash in a literal while the setting is off; nothing fails.
        EXPECT_EQ(failures.find("ERROR"), AnsiString::npos) << c.Name << ": " << failures;
        return {printed.begin() + std::ptrdiff_t(first), printed.end()};
    }

    // What a script printed in the client on a session with the setting, and how many of its
    // statements failed.
    std::pair<std::vector<AnsiString>, std::size_t> Ran(const TFormatCase& c,
                                                        const AnsiString& script)
    {
        AnsiString failures;
        const auto printed = TServerClient::Run(Client(), server, {c.Setting, script}, &failures);
        std::size_t failed = 0;
        for (std::size_t at = failures.find("ERROR"); at != AnsiString::npos;
             at = failures.find("ERROR", at + 1))
            ++failed;
        return {printed.size() > 1 ? printed[1] : std::vector<AnsiString>{}, failed};
    }

    TConnectParams server;
};

} // namespace

TEST_P(SessionStringSettingsTest, AMarkerTheSessionReadsInALiteralIsNone)
{
    for (const TMarkerCase& c : Pg() ? PgMarkerCases : MyMarkerCases) {
        const auto client = InClient(c);
        EXPECT_EQ(InEditor(c), client) << c.Name;
    }
}

TEST_P(SessionStringSettingsTest, FormatLaysOutOnlyWhatTheSessionReadsAsCode)
{
    for (const TFormatCase& c : Pg() ? PgFormatCases : MyFormatCases) {
        OpenOnNewSession();
        EXPECT_EQ(Run(c.Setting), std::vector<AnsiString>{});
        PutText(c.Script, 1);
        PressSelectAll();
        QTest::keyClick(window->Editor, Qt::Key_F, Qt::AltModifier);
        const AnsiString formatted = window->Editor->text().toStdString();
        EXPECT_NE(formatted, c.Script) << c.Name << ": Format laid nothing out";
        const auto original = Ran(c, c.Script);
        EXPECT_GE(original.first.size(), 2u) << c.Name << ": the script shows its rows";
        EXPECT_EQ(Ran(c, formatted), original) << c.Name << ":\n" << formatted;
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, SessionStringSettingsTest,
                         ::testing::Values(TEditorServer{"pg", TClientKind::PostgreSQL,
                                                         ctype::PostgreSQL, stype::PostgreSQL},
                                           TEditorServer{"my", TClientKind::MySQL, ctype::MySQL,
                                                         stype::MySQL}),
                         [](const auto& info) { return std::string(info.param.Name); });
