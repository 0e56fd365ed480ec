/*
 * Drives the tables window's actions on PostgreSQL, MariaDB and Firebird, on a table whose name
 * and column names hold a quote and a blank. SetUp creates that table with one row, opens a window
 * with a scripted prompt and selects the table, so each test starts with its columns shown.
 * Dialogs are answered through TModalRunner, which AnswerDialog sets to fill the dialog and click
 * Execute. Yes/No questions take their answers from the prompt's queued Answers. Results are
 * checked against the server's own catalog through Rows, and any error box the window raised is
 * collected in the fixture's errors.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "TablesServerFixture.h"
#include "browser/TModalRunner.h"
#include "browser/TTableScripts.h"
#include "browser/TTablesActions.h"
#include "browser/T_ChildTables.h"
#include "browser/T_dlgAddIndex.h"
#include "browser/T_dlgAddTable.h"
#include "childwin/TScriptedPrompt.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/DialectRows.h"
#include "support/TServerClient.h"
#include "ui_T_ChildTables.h"
#include "ui_T_dlgAddIndex.h"
#include "ui_T_dlgAddTable.h"

namespace
{

// The tables window's actions driven as a user would on each real server, on a table with a
// quote and a blank in its name and in a column's name.
class TablesActionsOnServersTest : public TablesServerFixture
{
  protected:
    void SetUp() override
    {
        TablesServerFixture::SetUp();
        // The base SetUp skips the test or fails fatally when no server is at hand; stopping here
        // keeps the steps below from using a connection that was never made.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only MariaDB gets the column comment, so that later catalog reads can check that a
        // MODIFY, which restates the whole column, kept it.
        Exec("CREATE TABLE " + Q("o'dd t") + " (id INTEGER NOT NULL PRIMARY KEY, " + Q("my col") +
             " VARCHAR(20) DEFAULT 'x' NOT NULL" +
             (Server() == stype::MySQL ? " COMMENT 'kept'" : "") + ", " + Q("b c") + " INTEGER)");
        // Only id and "my col" get values, so "b c" stays null; the tests' expected rows show it
        // as "<null>".
        Exec("INSERT INTO " + Q("o'dd t") + " (id, " + Q("my col") + ") VALUES (1, 'one')");
        window.reset(OpenWindow());
        prompt = std::make_shared<TScriptedPrompt>();
        // The prompt is shared with the window so that tests can queue answers in Answers and read
        // the questions back from Asked.
        window->Prompt = prompt;
        ASSERT_TRUE(SelectRow("o'dd t"));
    }
    void TearDown() override
    {
        // Clearing the runner keeps a dialog answerer set by one test from answering the next
        // test's dialogs. The window goes before the base TearDown so it is destroyed while its
        // connection still exists.
        TModalRunner::SetRunner({});
        window.reset();
        TablesServerFixture::TearDown();
    }

    // Wraps the name in the server's identifier quote without doubling any quote inside it; "o'dd
    // t" becomes `o'dd t` on MariaDB and "o'dd t" elsewhere. The names stay in lower case, so
    // Firebird keeps them as written.
    AnsiString Q(const AnsiString& name) const
    {
        const char quote = Server() == stype::MySQL ? '`' : '"';
        return AnsiString(1, quote) + name + quote;
    }

    // Selects the first row whose name matches exactly and returns false when none does; the tests
    // use that false to check a table is gone. It neither upper-cases the name nor waits for the
    // window, unlike the fixture's Select.
    bool SelectRow(const AnsiString& name)
    {
        TVirtualGrid* list = window->ui->TablesList;
        for (int row = 0; row < list->GetRowCount(); ++row)
            if (list->GetCells(0, row) == name) {
                list->SetIndex(row);
                return true;
            }
        return false;
    }

    // Returns -1 when the column is not in the grid, which lets tests check that a dropped column
    // left the list.
    int ColumnRow(const AnsiString& name)
    {
        TVirtualGrid* grid = window->ui->ColumnsGrid;
        for (int row = 0; row < grid->GetRowCount(); ++row)
            if (grid->GetCells(0, row) == name)
                return row;
        return -1;
    }

    // Looks the action up by object name among the window's children. A missing or disabled action
    // fails the test instead of being triggered silently, though a fatal assertion here ends only
    // this helper and the caller goes on.
    void Trigger(const char* action)
    {
        QAction* found = window->findChild<QAction*>(action);
        ASSERT_TRUE(found) << action;
        ASSERT_TRUE(found->isEnabled()) << action;
        found->trigger();
    }

    // Answers the next dialog by letting fill set it up and clicking Execute.
    void AnswerDialog(const std::function<void(QDialog&)>& fill)
    {
        // The lambda keeps a copy of fill, since the runner is called later, when the action opens
        // its dialog. It returns the result the Execute click left on the dialog.
        TModalRunner::SetRunner([fill](QDialog& dialog) {
            dialog.show();
            fill(dialog);
            dialog.findChild<QPushButton*>("btnExecute")->click();
            return dialog.result();
        });
    }

    // The column's nullability and default as the server's catalog has them.
    AnsiString ColumnInCatalog(const AnsiString& column)
    {
        // PostgreSQL's form looks like "YES|'x'::character varying", with "-" when there is no
        // default. Filtering on the schema keeps the read to this test's own schema. The quote in
        // the table name is doubled inside the string literal.
        if (Server() == stype::PostgreSQL)
            return Rows("SELECT is_nullable || '|' || COALESCE(column_default, '-') FROM "
                        "information_schema.columns WHERE table_schema = '" +
                        prefix + "' AND table_name = 'o''dd t' AND column_name = '" + column + "'")
                .at(0);
        // MariaDB also gives the comment and the full type, e.g. "YES|'x'|kept|varchar(20)", so
        // the checks show that each MODIFY kept the rest of the column.
        if (Server() == stype::MySQL)
            return Rows("SELECT CONCAT(IS_NULLABLE, '|', COALESCE(COLUMN_DEFAULT, '-'), '|', "
                        "COLUMN_COMMENT, '|', COLUMN_TYPE) FROM information_schema.COLUMNS WHERE "
                        "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'o''dd t' AND COLUMN_NAME = '" +
                        column + "'")
                .at(0);
        // In Firebird a null flag of 1 marks NOT NULL, so the flag reads as "NO". The default's
        // source text keeps its DEFAULT keyword, which is why the expected Firebird value is
        // "DEFAULT 'x'".
        return Rows("SELECT TRIM(IIF(rf.RDB$NULL_FLAG = 1, 'NO', 'YES')) || '|' || "
                    "COALESCE(TRIM(CAST(rf.RDB$DEFAULT_SOURCE AS VARCHAR(100))), '-') FROM "
                    "RDB$RELATION_FIELDS rf WHERE rf.RDB$RELATION_NAME = 'o''dd t' AND "
                    "rf.RDB$FIELD_NAME = '" +
                    column + "'")
            .at(0);
    }

    // Checks the window's pending statement before running it, then that running it raised no
    // error box. The order matters: triggering first would consume the pending SQL.
    void Apply(const AnsiString& expected)
    {
        ASSERT_TRUE(window->Actions->actApplyColumn->isEnabled());
        EXPECT_EQ(window->PendingColumnSQL, expected);
        Trigger("actApplyColumn");
        ASSERT_TRUE(errors.empty()) << errors.front();
    }

    // The columns of the index "ix desc" the server keeps in descending order.
    AnsiString DescendingColumnsSQL() const
    {
        // Bit 1 of indoption marks a descending index column in PostgreSQL. The attribute numbers
        // of the index relation give the column's position in the index, hence the attnum - 1
        // subscript.
        if (Server() == stype::PostgreSQL)
            return "SELECT a.attname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                   "JOIN pg_attribute a ON a.attrelid = c.oid WHERE c.relname = 'ix desc' AND "
                   "c.relnamespace = '" +
                   prefix + "'::regnamespace AND (i.indoption[a.attnum - 1] & 1) = 1";
        // In STATISTICS, a COLLATION of 'D' marks a column kept in descending order.
        if (Server() == stype::MySQL)
            return "SELECT COLUMN_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = "
                   "DATABASE() AND INDEX_NAME = 'ix desc' AND COLLATION = 'D'";
        // Firebird orders a whole index, and an index type of 1 marks it descending, so every
        // column of such an index is returned.
        return "SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$INDICES i JOIN RDB$INDEX_SEGMENTS s ON "
               "s.RDB$INDEX_NAME = i.RDB$INDEX_NAME WHERE i.RDB$INDEX_NAME = 'ix desc' AND "
               "i.RDB$INDEX_TYPE = 1";
    }

    // Owns the window the fixture opened; TearDown resets it before the fixture's own cleanup.
    std::unique_ptr<T_ChildTables> window;
    std::shared_ptr<TScriptedPrompt> prompt;
};

} // namespace

// A window just opened, before it shows a table, has no column change to apply.
TEST_P(TablesActionsOnServersTest, ApplyChangesIsDisabledUntilAColumnIsEdited)
{
    // A second window on the same connection, apart from the one SetUp opened and selected.
    const std::unique_ptr<T_ChildTables> other(OpenWindow());
    EXPECT_FALSE(other->Actions->actApplyColumn->isEnabled());
    TVirtualGrid* list = other->ui->TablesList;
    for (int row = 0; row < list->GetRowCount(); ++row)
        if (list->GetCells(0, row) == "o'dd t")
            list->SetIndex(row);
    // The three columns: id, "my col" and "b c".
    EXPECT_EQ(other->ui->ColumnsGrid->GetRowCount(), 3);
    EXPECT_FALSE(other->Actions->actApplyColumn->isEnabled());
}

TEST_P(TablesActionsOnServersTest, ColumnEditsChangeJustThatOfTheColumn)
{
    // The columns' fill leaves nothing to apply; with no edit yet, Apply says so and runs
    // nothing.
    EXPECT_FALSE(window->Actions->actApplyColumn->isEnabled());
    // Enabling the action by force gets it past Trigger's check, so the action's own guard runs:
    // it reports that there is nothing to apply and runs no statement.
    window->Actions->actApplyColumn->setEnabled(true);
    Trigger("actApplyColumn");
    EXPECT_EQ(errors, (std::vector<AnsiString>{"There is no column change to apply."}));
    // Clearing the errors keeps Apply's no-error check from seeing this expected message.
    errors.clear();
    TVirtualGrid* grid = window->ui->ColumnsGrid;
    const int row = ColumnRow("my col");
    ASSERT_GE(row, 0);
    QAbstractItemModel* model = grid->model();
    // Untick NOT NULL.
    model->setData(model->index(row, 0), Qt::Unchecked, Qt::CheckStateRole);
    // On PostgreSQL the window's statements name the table with its schema; on the other servers
    // they use the bare name.
    const AnsiString table =
        Server() == stype::PostgreSQL ? prefix + "." + Q("o'dd t") : Q("o'dd t");
    // MariaDB has no DROP NOT NULL, so the window restates the whole column with MODIFY. The
    // expected text therefore carries the column's collation as read from the catalog, plus its
    // kept default and comment.
    if (Server() == stype::MySQL)
        Apply("ALTER TABLE `o'dd t` MODIFY `my col` varchar(20) COLLATE " +
              Rows("SELECT COLLATION_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                   "DATABASE() AND TABLE_NAME = 'o''dd t' AND COLUMN_NAME = 'my col'")
                  .at(0) +
              " NULL DEFAULT 'x' COMMENT 'kept'");
    else
        Apply("ALTER TABLE " + table + " ALTER COLUMN \"my col\" DROP NOT NULL");
    // Each server's catalog writes the same default differently, as ColumnInCatalog reads it back.
    const AnsiString defaultX = Server() == stype::PostgreSQL ? "'x'::character varying"
                                : Server() == stype::MySQL    ? "'x'"
                                                              : "DEFAULT 'x'";
    EXPECT_EQ(ColumnInCatalog("my col"),
              "YES|" + defaultX + (Server() == stype::MySQL ? "|kept|varchar(20)" : ""));

    // A new default, then a longer type: each edit alone, the rest of the column kept.
    model->setData(model->index(row, 3), "'y'", Qt::EditRole);
    // On MariaDB the expected text is the window's own MODIFY, so only the catalog check below
    // verifies it; the other servers must produce exactly a single SET DEFAULT.
    Apply(Server() == stype::MySQL
              ? window->PendingColumnSQL
              : "ALTER TABLE " + table + " ALTER COLUMN \"my col\" SET DEFAULT 'y'");
    // Changing the type after the default checks that the second edit keeps the first: on MariaDB
    // the new MODIFY must restate default 'y'.
    model->setData(model->index(row, 1), "VARCHAR(40)", Qt::EditRole);
    Apply(Server() == stype::MySQL
              ? window->PendingColumnSQL
              : "ALTER TABLE " + table + " ALTER COLUMN \"my col\" TYPE VARCHAR(40)");
    const AnsiString defaultY = Server() == stype::PostgreSQL ? "'y'::character varying"
                                : Server() == stype::MySQL    ? "'y'"
                                                              : "DEFAULT 'y'";
    EXPECT_EQ(ColumnInCatalog("my col"),
              "YES|" + defaultY + (Server() == stype::MySQL ? "|kept|varchar(40)" : ""));
    // Ticked again.
    model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    // This goes through Trigger rather than Apply, so the statement is not compared; only the
    // catalog's leading "NO|" is checked.
    Trigger("actApplyColumn");
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(ColumnInCatalog("my col").substr(0, 3), "NO|");
}

TEST_P(TablesActionsOnServersTest, ObjectActionsChangeTheCatalog)
{
    // Drop a column after Yes; No runs nothing.
    window->ui->ColumnsGrid->SetIndex(ColumnRow("my col"));
    // The queue's first answer is No; the column must survive it.
    prompt->Answers = {false};
    Trigger("actDropColumn");
    EXPECT_GE(ColumnRow("my col"), 0);
    prompt->Answers = {true};
    Trigger("actDropColumn");
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(ColumnRow("my col"), -1);
    // The question names the column on a line of its own.
    EXPECT_EQ(prompt->Asked.back().Text, "Are you sure you want to drop the column\nmy col?");

    // Rename a column, then the table.
    window->ui->ColumnsGrid->SetIndex(ColumnRow("b c"));
    // The new name holds a quote and a blank, so the rename must quote it.
    AnswerDialog([](QDialog& d) { d.findChild<QLineEdit*>("edtNewName")->setText("the 'id"); });
    Trigger("actRenameColumn");
    // The pending statement is printed with the error to show what the window sent.
    ASSERT_TRUE(errors.empty()) << errors.front() << "\n" << window->PendingColumnSQL;
    EXPECT_GE(ColumnRow("the 'id"), 0);
    // Tracks the table's current name, which the rename below may change.
    AnsiString table = "o'dd t";
    // Firebird renames no table.
    EXPECT_EQ(window->Actions->actRenameTable->isEnabled(), Server() != stype::Firebird);
    if (Server() != stype::Firebird) {
        AnswerDialog([](QDialog& d) { d.findChild<QLineEdit*>("edtNewName")->setText("new t"); });
        Trigger("actRenameTable");
        ASSERT_TRUE(errors.empty()) << errors.front();
        EXPECT_FALSE(SelectRow("o'dd t"));
        table = "new t";
    }
    // Commits any transaction still open on the connection so the count below reads committed
    // data.
    if (connection->GetConnection()->InTransaction())
        connection->GetConnection()->Commit();
    // The single row from SetUp survived both renames.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + Q(table)), (std::vector<AnsiString>{"1"}));

    // Truncate, then drop the table.
    ASSERT_TRUE(SelectRow(table));
    // Truncating asks through a dialog; an empty fill just clicks Execute.
    AnswerDialog([](QDialog&) {});
    Trigger("actTruncateTable");
    ASSERT_TRUE(errors.empty()) << errors.front();
    if (connection->GetConnection()->InTransaction())
        connection->GetConnection()->Commit();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + Q(table)), (std::vector<AnsiString>{"0"}));
    prompt->Answers = {true};
    Trigger("actDropTable");
    ASSERT_TRUE(errors.empty()) << errors.front();
    // The question names the table by its current name, after any rename.
    EXPECT_EQ(prompt->Asked.back().Text, "Are you sure you want to drop the table\n" + table + "?");
    EXPECT_FALSE(SelectRow(table));
}

TEST_P(TablesActionsOnServersTest, IndexesAndConstraintsComeAndGoFromTheirTabs)
{
    // The same search as ColumnRow, for any grid.
    const auto rowOf = [](TVirtualGrid* grid, const AnsiString& name) {
        for (int row = 0; row < grid->GetRowCount(); ++row)
            if (grid->GetCells(0, row) == name)
                return row;
        return -1;
    };
    TVirtualGrid* indexes = window->ui->IndexesGrid;
    TVirtualGrid* constraints = window->ui->ConstraintsGrid;
    // kind: 0 index, 2 unique constraint; columns picked in this order.
    const auto create = [&](int kind, const char* name) {
        AnswerDialog([kind, name](QDialog& shown) {
            auto& dialog = static_cast<T_dlgAddIndex&>(shown);
            dialog.ui->cbCreate->setCurrentIndex(kind);
            for (const char* column : {"b c", "my col"}) {
                dialog.ui->SrcList->clearSelection();
                dialog.ui->SrcList->findItems(column, Qt::MatchExactly).at(0)->setSelected(true);
                dialog.ui->IncludeBtn->click();
            }
            dialog.ui->edtName->setText(name);
        });
    };
    create(0, "ix o'dd");
    Trigger("actCreateIndex");
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_GE(rowOf(indexes, "ix o'dd"), 0);
    // Blanks are removed before comparing, so the grid's "b c, my col" reads "bc,mycol" whatever
    // the separator spacing.
    EXPECT_EQ(QString::fromStdString(indexes->GetCells(1, rowOf(indexes, "ix o'dd")))
                  .remove(' ')
                  .toStdString(),
              "bc,mycol");

    AnsiString index = "ix o'dd";
    // Renaming is offered only where the action is enabled; index keeps the name the drop below
    // must find.
    if (window->Actions->actRenameIndex->isEnabled()) {
        indexes->SetIndex(rowOf(indexes, index));
        AnswerDialog([](QDialog& d) { d.findChild<QLineEdit*>("edtNewName")->setText("ix 2"); });
        Trigger("actRenameIndex");
        ASSERT_TRUE(errors.empty()) << errors.front();
        index = "ix 2";
        ASSERT_GE(rowOf(indexes, index), 0);
    }
    indexes->SetIndex(rowOf(indexes, index));
    prompt->Answers = {true};
    Trigger("actDropIndex");
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(rowOf(indexes, index), -1);

    // A unique constraint through the same dialog, on the Constraints tab, then dropped there.
    create(2, "uq o'dd");
    Trigger("actCreateIndex");
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_GE(rowOf(constraints, "uq o'dd"), 0);
    // The values fill id, "my col" and "b c". A second row with the same ("my col", "b c") pair
    // must break the new unique constraint.
    Exec("INSERT INTO " + Q("o'dd t") + " VALUES (2, 'a', 1)");
    EXPECT_THROW(Exec("INSERT INTO " + Q("o'dd t") + " VALUES (3, 'a', 1)"), std::exception);
    constraints->SetIndex(rowOf(constraints, "uq o'dd"));
    prompt->Answers = {true};
    Trigger("actDropConstraint");
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(rowOf(constraints, "uq o'dd"), -1);
    // Firebird's session goes on checking the key it has cached until it reconnects.
    if (Server() != stype::Firebird)
        Exec("INSERT INTO " + Q("o'dd t") + " VALUES (3, 'a', 1)");
}

TEST_P(TablesActionsOnServersTest, ScriptsRunBackOnTheirServer)
{
    // An index keeping a column in descending order (Firebird: the whole index).
    Exec(Server() == stype::Firebird ? "CREATE DESCENDING INDEX " + Q("ix desc") + " ON " +
                                           Q("o'dd t") + " (" + Q("b c") + ")"
                                     : "CREATE INDEX " + Q("ix desc") + " ON " + Q("o'dd t") +
                                           " (" + Q("b c") + " DESC, id)");
    // A refresh lets the window see the new index; the table is then selected again.
    window->actRefreshTablesExecute();
    ASSERT_TRUE(SelectRow("o'dd t"));
    // Each script action leaves its text on the clipboard, which this lambda returns.
    const auto script = [&](const char* action) {
        Trigger(action);
        return QGuiApplication::clipboard()->text().toStdString();
    };
    const AnsiString select = script("actSelectToCpd");
    // The SELECT script runs as it stands and reads back the SetUp row, with "b c" null.
    EXPECT_EQ(Rows(select), (std::vector<AnsiString>{"1|one|<null>"}));
    const auto run = [&](const AnsiString& text, DialectRows::TBindings values) {
        // The bindings name the parameters as the scripts write them, with underscores where the
        // column names have blanks; Inlined writes each value into the statement for this server's
        // syntax.
        AnsiString sql = DialectRows::Inlined(text, SQLSyntaxOf(Server()), values);
        sql.pop_back(); // the closing ";"
        Exec(sql);
    };
    run(script("actInsertToCpd"), {{"id", "2"}, {"my_col", "two"}, {"b_c", "5"}});
    run(script("actUpdateToCpd"), {{"id", "2"}, {"my_col", "deux"}, {"b_c", "6"}});
    // The SELECT script can take an ORDER BY appended directly, so it ends without a closing ";".
    EXPECT_EQ(Rows(select + " order by id"), (std::vector<AnsiString>{"1|one|<null>", "2|deux|6"}));
    run(script("actDeleteToCpd"), {{"id", "1"}});
    EXPECT_EQ(Rows(select), (std::vector<AnsiString>{"2|deux|6"}));

    // The CREATE script makes the same table again once the old one is gone.
    const AnsiString create = script("actCreateToCpd");
    // The old table must go first so the CREATE script can make it again under the same name.
    Exec("DROP TABLE " + Q("o'dd t"));
    for (const QString& statement : QString::fromStdString(create).split(";", Qt::SkipEmptyParts))
        if (!statement.trimmed().isEmpty())
            try {
                Exec(statement.toStdString());
            } catch (const std::exception& e) {
                FAIL() << e.what() << "\n" << create;
            }
    // Only id is given, so "my col" takes its recreated default 'x' and "b c" stays null.
    Exec("INSERT INTO " + Q("o'dd t") + " (id) VALUES (7)");
    EXPECT_EQ(Rows("SELECT id, " + Q("my col") + ", " + Q("b c") + " FROM " + Q("o'dd t")),
              (std::vector<AnsiString>{"7|x|<null>"}));
    // The key came back with the table, and the index in its order.
    EXPECT_THROW(Exec("INSERT INTO " + Q("o'dd t") + " (id) VALUES (7)"), std::exception);
    // The recreated script must also bring back the descending index with the same column.
    EXPECT_EQ(Rows(DescendingColumnsSQL()), (std::vector<AnsiString>{"b c"}));
}

// A CREATE script goes to another session: its default and check hold a backslash and a quote
// that a session with the server's default string settings reads as the catalog keeps them,
// though the window read the catalog on a session reading text otherwise (PostgreSQL's
// deparser writes literals for the reading session, MariaDB's catalog always escapes).
TEST_P(TablesActionsOnServersTest, CreateScriptReadsAlikeOnASessionWithServerDefaults)
{
    // Firebird has no setting for how backslashes in literals are read, so this test runs only on
    // PostgreSQL and MariaDB.
    const bool pg = Server() == stype::PostgreSQL;
    if (!pg && Server() != stype::MySQL)
        GTEST_SKIP() << "a server without a backslash setting";
    // The window's session is set to read backslashes differently from the server's defaults.
    // PostgreSQL, with standard_conforming_strings off, takes backslashes as escapes; MariaDB,
    // with NO_BACKSLASH_ESCAPES, takes them literally.
    Exec(pg ? "set standard_conforming_strings = off"
            : "set sql_mode = 'STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES'");
    // In C++ the PostgreSQL text is E'a\\b''c' and the MariaDB text is 'a\b''c'; under each
    // session's setting, both store the value a\b'c that the last check expects.
    Exec("ALTER TABLE " + Q("o'dd t") + " ADD v VARCHAR(20) DEFAULT " +
         (pg ? "E'a\\\\b''c'" : "'a\\b''c'"));
    // The check compares against the value x\y'z, written the same way as the default.
    Exec("ALTER TABLE " + Q("o'dd t") + " ADD CONSTRAINT " + Q("v ch") + " CHECK (v <> " +
         (pg ? "E'x\\\\y''z'" : "'x\\y''z'") + ")");
    window->actRefreshTablesExecute();
    ASSERT_TRUE(SelectRow("o'dd t"));
    Trigger("actCreateToCpd");
    const AnsiString create = QGuiApplication::clipboard()->text().toStdString();

    // The server's own client on a session of its own with the server's defaults.
    const auto inClient = [&](const std::vector<AnsiString>& statements, AnsiString* failures) {
        // Each client run first moves to the test's schema or database, so the statements can use
        // bare names.
        std::vector<AnsiString> all{pg ? "set search_path to " + prefix : "use " + prefix};
        all.insert(all.end(), statements.begin(), statements.end());
        return TServerClient::Run(pg ? TServerClient::TKind::Psql : TServerClient::TKind::MariaDb,
                                  ServerParams(), all, failures);
    };
    const std::vector<AnsiString> catalog =
        pg ? std::vector<AnsiString>{"select pg_get_expr(adbin, adrelid) from pg_attrdef where "
                                     "adrelid = '\"o''dd t\"'::regclass and adnum = (select attnum "
                                     "from pg_attribute where attrelid = adrelid and attname "
                                     "= 'v');",
                                     "select pg_get_constraintdef(oid) from pg_constraint where "
                                     "conrelid = '\"o''dd t\"'::regclass and contype = 'c';"}
           : std::vector<AnsiString>{
                 "select COLUMN_DEFAULT from information_schema.COLUMNS where TABLE_SCHEMA = "
                 "database() and TABLE_NAME = 'o''dd t' and COLUMN_NAME = 'v';",
                 "select CHECK_CLAUSE from information_schema.CHECK_CONSTRAINTS where "
                 "CONSTRAINT_SCHEMA = database() and TABLE_NAME = 'o''dd t';"};
    AnsiString failures;
    const auto kept = inClient(catalog, &failures);
    // One result for the schema statement and one for each catalog read, and each read must give
    // exactly one row.
    ASSERT_EQ(kept.size(), 3U) << failures;
    ASSERT_EQ(kept[1].size(), 1U) << failures;
    ASSERT_EQ(kept[2].size(), 1U) << failures;

    Exec("DROP TABLE " + Q("o'dd t"));
    std::vector<AnsiString> statements;
    // The script is split at each ";" and every statement is sent with its ";" restored, since the
    // client runs statements in order.
    for (const QString& statement : QString::fromStdString(create).split(";", Qt::SkipEmptyParts))
        if (!statement.trimmed().isEmpty())
            statements.push_back(statement.trimmed().toStdString() + ";");
    inClient(statements, &failures);
    ASSERT_TRUE(failures.empty()) << failures << "\n" << create;

    // After the table is recreated from the script, the catalog must hold the default and the
    // check exactly as before.
    EXPECT_EQ(inClient(catalog, &failures), kept) << create;
    const AnsiString table = Q("o'dd t");
    // The first insert takes the default. The second writes x\y'z in each server's default syntax
    // (E'x\\y''z' on PostgreSQL, 'x\\y''z' with backslash escapes on MariaDB), which the check
    // rejects. The select therefore returns only a\b'c, and the failures name "v ch".
    const auto stored = inClient({"insert into " + table + " (id) values (1);",
                                  "insert into " + table + " (id, v) values (2, " +
                                      (pg ? "E'x\\\\y''z'" : "'x\\\\y''z'") + ");",
                                  "select v from " + table + ";"},
                                 &failures);
    EXPECT_EQ(stored.back(), (std::vector<AnsiString>{"a\\b'c"})) << create;
    EXPECT_NE(failures.find("v ch"), AnsiString::npos) << failures;
}

TEST_P(TablesActionsOnServersTest, AddTableDialogCreatesTheTable)
{
    // The first column row already exists. The duplicate insert at the end shows that the tick on
    // the id row made id unique.
    AnswerDialog([](QDialog& shown) {
        auto& dialog = static_cast<T_dlgAddTable&>(shown);
        EXPECT_EQ(dialog.windowTitle(), "Create new table");
        dialog.ui->edtName->setText("made t");
        QTableWidget* table = dialog.ui->ColumnsTable;
        table->item(0, 0)->setText("id");
        table->item(0, 1)->setText("INTEGER");
        table->item(0, 4)->setCheckState(Qt::Checked);
        // Adding a column opens a second row to fill.
        dialog.ui->btnAddColumn->click();
        table->item(1, 0)->setText("a 'b");
        table->item(1, 1)->setText("VARCHAR(5)");
        // The default 'z' fills the column when only id is inserted, giving "1|z".
        table->item(1, 2)->setText("'z'");
    });
    Trigger("actCreateTable");
    ASSERT_TRUE(errors.empty()) << errors.front();
    if (connection->GetConnection()->InTransaction())
        connection->GetConnection()->Commit();
    EXPECT_TRUE(SelectRow("made t"));
    Exec("INSERT INTO " + Q("made t") + " (id) VALUES (1)");
    EXPECT_EQ(Rows("SELECT id, " + Q("a 'b") + " FROM " + Q("made t")),
              (std::vector<AnsiString>{"1|z"}));
    EXPECT_THROW(Exec("INSERT INTO " + Q("made t") + " (id) VALUES (1)"), std::exception);
}

TEST_P(TablesActionsOnServersTest, VacuumIsOfferedOnPostgreSQLForTheSelectedTable)
{
    // The vacuum action is visible only on PostgreSQL.
    EXPECT_EQ(window->Actions->actVacuum->isVisible(), Server() == stype::PostgreSQL);
    if (Server() != stype::PostgreSQL)
        return;
    AnsiString shown;
    // The runner reads the table name the dialog was given and rejects the dialog, so nothing runs
    // on the server.
    TModalRunner::SetRunner([&](QDialog& dialog) {
        shown = dialog.findChild<QLineEdit*>("edtTableName")->text().toStdString();
        return int(QDialog::Rejected);
    });
    Trigger("actVacuum");
    EXPECT_EQ(shown, "o'dd t");
}

// Each test runs once per server, with ServerName naming each run.
INSTANTIATE_TEST_SUITE_P(Servers, TablesActionsOnServersTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
