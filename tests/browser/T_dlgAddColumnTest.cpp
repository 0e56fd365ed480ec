/*
 * Tests the dialog that adds a column to a table on PostgreSQL, MariaDB and Firebird, filling its
 * fields the way a user would. The Preview button's SQL dialog goes to a TRunnerScope lambda,
 * which reads or edits its text and returns a dialog result. Execute runs the statement on the
 * fixture's connection, and the tests then check the result through the fixture's Rows and Exec
 * and the servers' catalogues. ErrorBox handlers are swapped in around each failing run and put
 * back afterwards, so refusals are collected instead of shown.
 */
#include "browser/T_dlgAddColumn.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <Qsci/qsciscintilla.h>

#include "TRunnerScope.h"
#include "TablesServerFixture.h"
#include "browser/TModalRunner.h"
#include "browser/T_dlgSQLPreview.h"
#include "childwin/TStatusBar.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/ui/ErrorBox.h"
#include "ui_T_BaseDialogForm.h"
#include "ui_T_dlgAddColumn.h"
#include "ui_T_dlgSQLPreview.h"

namespace
{

using T_dlgAddColumnTest = TablesServerFixture;

// Presses the base form's Execute button, found by its object name, so that the dialog's own
// handler builds and runs the statement.
void ClickExecute(T_BaseDialogForm& dialog)
{
    dialog.findChild<QPushButton*>("btnExecute")->click();
}

} // namespace

TEST_P(T_dlgAddColumnTest, PreviewedThenExecutedAddsExactlyThatColumn)
{
    T_dlgAddColumn dialog(nullptr, N("t_parent"), connection);
    EXPECT_EQ(dialog.windowTitle(), "Column properties");
    // Only preview and execute are offered in this dialog; the schedule button stays hidden.
    EXPECT_FALSE(dialog.findChild<QPushButton*>("btnSchedule")->isVisibleTo(&dialog));
    EXPECT_GT(dialog.ui->cbDataType->count(), 3);
    EXPECT_TRUE(dialog.ui->edtComment->isEnabled());
    dialog.ui->edtColumnName->setText("bonus");
    dialog.ui->cbDataType->setCurrentText(
        QString::fromStdString(Server() == stype::PostgreSQL ? "integer" : "INTEGER"));
    dialog.ui->edtDefaultData->setText("5");
    dialog.ui->cbNotNull->setChecked(true);
    dialog.ui->edtCondition->setText("bonus > 0");
    // Suggest builds the constraint name from the table and column, here t_parent, bonus and the
    // _CHK suffix.
    dialog.ui->btnSuggest->click();
    EXPECT_EQ(dialog.ui->edtConstraint->text().toStdString(), N("t_parent") + "_bonus_CHK");
    dialog.ui->edtComment->setText("it's a bonus");

    AnsiString previewed;
    {
        // The preview dialog is handed to this lambda. Returning Rejected only captures its text,
        // so the column is added later by the main dialog's Execute.
        TRunnerScope runner([&](QDialog& shown) {
            previewed = static_cast<T_dlgSQLPreview&>(shown).EditorText();
            return int(QDialog::Rejected);
        });
        dialog.findChild<QPushButton*>("btnPreview")->click();
    }
    // MySQL-style servers put the column comment inline and add the check as a second clause. The
    // others name the constraint inline and set the comment in a separate statement.
    const AnsiString comment = Server() == stype::MySQL ? " COMMENT 'it''s a bonus'" : "";
    const AnsiString type = Server() == stype::PostgreSQL ? "integer" : "INTEGER";
    const AnsiString named = Server() == stype::MySQL ? ",\n ADD CONSTRAINT " : " CONSTRAINT ";
    // PostgreSQL names the table in the browsed schema, whatever the search path.
    const AnsiString table =
        Server() == stype::PostgreSQL ? prefix + "." + N("t_parent") : N("t_parent");
    // The preview shows the comment statement that follows where the server takes one.
    const AnsiString commentStatement =
        Server() == stype::MySQL
            ? ""
            : "\nCOMMENT ON COLUMN " + table + "." + N("bonus") + " IS 'it''s a bonus';";
    // Traced for PostgreSQL: "ALTER TABLE prefix.t_parent\n ADD bonus\n integer DEFAULT 5 NOT NULL
    // CONSTRAINT t_parent_bonus_CHK CHECK(bonus > 0);" followed by the COMMENT ON COLUMN line.
    EXPECT_EQ(previewed, "ALTER TABLE " + table + "\n ADD bonus\n " + type + " DEFAULT 5 NOT NULL" +
                             comment + named + N("t_parent") + "_bonus_CHK CHECK(bonus > 0);" +
                             commentStatement);

    dialog.show();
    ClickExecute(dialog);
    EXPECT_FALSE(dialog.isVisible());
    // Adding a NOT NULL column with a default fills the rows that already exist, so rows 1 and 2
    // both read 5.
    EXPECT_EQ(Rows("SELECT id, bonus FROM t_parent ORDER BY id"),
              (std::vector<AnsiString>{"1|5", "2|5"}));
    // A value of 0 breaks CHECK(bonus > 0), and the NULL on the next line breaks NOT NULL; each
    // insert must be refused.
    EXPECT_THROW(Exec("INSERT INTO t_parent (id, code, bonus) VALUES (3, 30, 0)"), std::exception);
    EXPECT_THROW(Exec("INSERT INTO t_parent (id, code, bonus) VALUES (4, 40, NULL)"),
                 std::exception);
    // An insert that leaves out bonus gets the default, 5.
    Exec("INSERT INTO t_parent (id, code) VALUES (5, 50)");
    EXPECT_EQ(Rows("SELECT bonus FROM t_parent WHERE id = 5"), (std::vector<AnsiString>{"5"}));
    // There is one query for each server, written for PostgreSQL, MariaDB and Firebird in that
    // order, and picked by the parameter's numeric value.
    const AnsiString commentQuery[] = {
        "SELECT col_description('t_parent'::regclass, 3)",
        "SELECT column_comment FROM information_schema.columns WHERE table_schema = '" + prefix +
            "' AND table_name = 't_parent' AND column_name = 'bonus'",
        "SELECT rdb$description FROM rdb$relation_fields WHERE rdb$relation_name = 'T_PARENT' "
        "AND rdb$field_name = 'BONUS'"};
    EXPECT_EQ(Rows(commentQuery[int(GetParam())]), (std::vector<AnsiString>{"it's a bonus"}));
    const AnsiString checkQuery[] = {
        "SELECT conname FROM pg_constraint WHERE contype = 'c' AND conrelid = "
        "'t_parent'::regclass",
        "SELECT constraint_name FROM information_schema.table_constraints WHERE "
        "constraint_schema = '" +
            prefix + "' AND table_name = 't_parent' AND constraint_type = 'CHECK'",
        "SELECT TRIM(rdb$constraint_name) FROM rdb$relation_constraints WHERE "
        "rdb$relation_name = 'T_PARENT' AND rdb$constraint_type = 'CHECK'"};
    // Each server stores the unquoted suggested name its own way: PostgreSQL folds it to lower
    // case, Firebird to upper case, and MariaDB keeps it as typed.
    const AnsiString expectedCheck = Server() == stype::PostgreSQL ? "t_parent_bonus_chk"
                                     : Server() == stype::Firebird ? "T_PARENT_BONUS_CHK"
                                                                   : "t_parent_bonus_CHK";
    EXPECT_EQ(Rows(checkQuery[int(GetParam())]), (std::vector<AnsiString>{expectedCheck}));
}

TEST_P(T_dlgAddColumnTest, AFailingStatementLeavesTheDialogOpenWithItsEntries)
{
    T_dlgAddColumn dialog(nullptr, N("t_parent"), connection);
    dialog.show();
    dialog.ui->edtColumnName->setText("code"); // exists already
    dialog.ui->cbDataType->setCurrentText("INTEGER");
    dialog.ui->edtComment->setText("never set");
    std::vector<AnsiString> boxes;
    // SetHandler returns the handler it replaces. That handler is put back right after the click,
    // so other tests still get the usual error box.
    const ErrorBox::Handler previous = ErrorBox::SetHandler(
        [&](const AnsiString& message, const AnsiString&) { boxes.push_back(message); });
    ClickExecute(dialog);
    ErrorBox::SetHandler(previous);
    ASSERT_EQ(boxes.size(), 1u) << "the server's refusal is shown once in the error box";
    // Each server names the column it already has.
    EXPECT_NE(QString::fromStdString(boxes[0]).indexOf("code", 0, Qt::CaseInsensitive), -1)
        << boxes[0];
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.ui->edtColumnName->text(), "code");
    EXPECT_EQ(dialog.ui->edtComment->text(), "never set");
    // After the refused statement, no transaction may stay open on the connection; Firebird is
    // exempt from this check.
    EXPECT_FALSE(connection->GetConnection()->InTransaction() && Server() != stype::Firebird);
}

TEST_P(T_dlgAddColumnTest, PreviewRunFailureKeepsTheEditsAndPaintsTheErrorLine)
{
    T_dlgAddColumn dialog(nullptr, N("t_parent"), connection);
    dialog.show();
    dialog.ui->edtColumnName->setText("extra");
    dialog.ui->cbDataType->setCurrentText("INTEGER");
    bool stayedOpen = false;
    int errorLine = 0;
    AnsiString kept;
    {
        TRunnerScope runner([&](QDialog& shown) {
            auto& preview = static_cast<T_dlgSQLPreview&>(shown);
            preview.show();
            QsciScintilla* editor = preview.ui->SynEdit;
            // The unknown type sits on the statement's third line, which is the line PostgreSQL's
            // error position points to.
            editor->setText("ALTER TABLE " + QString::fromStdString(N("t_parent")) +
                            "\n ADD extra\n NO_SUCH_TYPE;");
            std::vector<AnsiString> boxes;
            const ErrorBox::Handler previous = ErrorBox::SetHandler(
                [&](const AnsiString& message, const AnsiString&) { boxes.push_back(message); });
            // The run fails, so the preview must stay open with the user's text, and the error
            // goes to the box once.
            preview.ui->btnExecute->click();
            ErrorBox::SetHandler(previous);
            EXPECT_EQ(boxes.size(), 1u) << "the server's refusal is shown in the error box";
            // Because the preview is still shown and not accepted, the dialog underneath keeps its
            // entries.
            stayedOpen = preview.isVisible() && preview.result() != QDialog::Accepted;
            errorLine = preview.ErrorLine();
            kept = preview.EditorText();
            // The first editor command after a paint has shown the line takes it away.
            if (errorLine >= 1) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return preview.ErrorLinePainted(); }));
                QTest::keyClick(editor, Qt::Key_Space);
                EXPECT_EQ(preview.ErrorLine(), 0);
            }
            // Corrected, the run commits in a transaction of its own and closes the preview.
            editor->setText("ALTER TABLE " + QString::fromStdString(N("t_parent")) +
                            " ADD extra INTEGER");
            preview.ui->btnExecute->click();
            EXPECT_FALSE(preview.isVisible());
            // After the corrected run the preview closes, and its result becomes the result of the
            // Preview click on the add-column dialog.
            return preview.result();
        });
        dialog.findChild<QPushButton*>("btnPreview")->click();
    }
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(kept.find("NO_SUCH_TYPE") != AnsiString::npos, true);
    // PostgreSQL reports where the statement failed: the type on line 3. The other servers'
    // errors reach the preview without a position, and no line is painted.
    EXPECT_EQ(errorLine, Server() == stype::PostgreSQL ? 3 : 0);
    EXPECT_FALSE(connection->GetConnection()->InTransaction());
    // The column added from the preview exists, and the row that was already there reads as NULL
    // in it.
    EXPECT_EQ(Rows("SELECT extra FROM t_parent WHERE id = 1"), (std::vector<AnsiString>{"<null>"}));
    // The column exists: the dialog closed, so its Execute cannot add it a second time.
    EXPECT_FALSE(dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Servers, T_dlgAddColumnTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
