// The database link, synonym and directory dialogs on Oracle over the scripted driver, opened
// from their windows and worked as a user would: what the preview shows, what the server
// receives, and a link's password kept out of every text a user or a job could read.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "OracleScriptedFixture.h"
#include "TRunnerScope.h"
#include "browser/T_ChildDBLinks.h"
#include "browser/T_ChildObjectList.h"
#include "browser/T_dlgDBLink.h"
#include "browser/T_dlgDirecotry.h"
#include "browser/T_dlgJob.h"
#include "browser/T_dlgSQLPreview.h"
#include "browser/T_dlgSequence.h"
#include "browser/T_dlgSynonym.h"
#include "core/access/TManagedConnection.h"
#include "dialects/ISQL.h"
#include "ui_T_dlgDBLink.h"
#include "ui_T_dlgDirecotry.h"
#include "ui_T_dlgJob.h"
#include "ui_T_dlgSynonym.h"

namespace
{

using OracleObjectDialogsTest = OracleScriptedFixture;

// Presses a button by object name through its click(), so the dialog's own handler runs.
void Click(QDialog& dialog, const char* button)
{
    dialog.findChild<QPushButton*>(button)->click();
}

// Types a link to orcl as SCOTT with the password.
void TypeLink(T_dlgDBLink& dialog, const QString& password)
{
    dialog.ui->edtName->setText("L1");
    dialog.ui->edtHost->setText("orcl");
    // Checking the connect group brings user and password into the statement.
    dialog.ui->gbConnect->setChecked(true);
    dialog.ui->edtUser1->setText("SCOTT");
    dialog.ui->edtPasswd1->setText(password);
}

} // namespace

TEST_F(OracleObjectDialogsTest, ALinksPasswordRunsButIsNeverShownNorScheduled)
{
    const QString password = "S3cret:pw";
    AnsiString previewed;
    std::vector<AnsiString> jobCodes;
    // The fixture does not clear this setting, so the test clears it itself further down.
    T_dlgJob::InstallAsScheduler();
    {
        TRunnerScope runner([&](QDialog& dialog) {
            // Three kinds of dialog can reach the runner, told apart by dynamic_cast: a job
            // dialog, the link dialog, and (the remaining case) the SQL preview that btnPreview
            // opens.
            if (auto* job = dynamic_cast<T_dlgJob*>(&dialog)) {
                jobCodes.push_back(job->ui->SynEdit->text().toStdString());
                return int(QDialog::Rejected);
            }
            if (auto* link = dynamic_cast<T_dlgDBLink*>(&dialog)) {
                EXPECT_EQ(link->ui->edtPasswd1->echoMode(), QLineEdit::Password);
                // The authentication group is visible only while "shared" is checked.
                EXPECT_FALSE(link->ui->gbAuthentication->isVisibleTo(link));
                link->ui->cbShared->setChecked(true);
                EXPECT_TRUE(link->ui->gbAuthentication->isVisibleTo(link));
                link->ui->cbShared->setChecked(false);
                TypeLink(*link, password);
                // "Current user" disables the user field; unchecking it enables the password field
                // again.
                link->ui->cbCurrent->setChecked(true);
                EXPECT_FALSE(link->ui->edtUser1->isEnabled());
                link->ui->cbCurrent->setChecked(false);
                EXPECT_TRUE(link->ui->edtPasswd1->isEnabled());
                // Opens the preview, which the last branch reads and executes: the first of the
                // two CREATE statements.
                Click(*link, "btnPreview");
                // Scheduling it would keep the password in the job's code: refused.
                Click(*link, "btnSchedule");
                // Sends the second CREATE statement.
                Click(*link, "btnExecute");
                return link->result();
            }
            auto& preview = static_cast<T_dlgSQLPreview&>(dialog);
            previewed = preview.EditorText();
            Click(preview, "btnExecute");
            return preview.result();
        });
        std::unique_ptr<T_ChildDBLinks> window(
            T_ChildWin::Create<T_ChildDBLinks>(nullptr, &statusBarField));
        ASSERT_TRUE(window->actCreate->isVisible());
        window->actCreate->trigger();
    }
    // The preview shows the placeholder <password>, never the typed value.
    EXPECT_EQ(previewed, "CREATE DATABASE LINK L1\n  CONNECT TO SCOTT IDENTIFIED BY <password>\n  "
                         "USING 'orcl'");
    // The statement actually run carries the password as a double-quoted identifier.
    const AnsiString run =
        "CREATE DATABASE LINK L1\n  CONNECT TO SCOTT IDENTIFIED BY \"S3cret:pw\"\n  USING 'orcl'";
    // Once from the preview, once from the dialog.
    ASSERT_EQ(Sent("CREATE DATABASE LINK").size(), 2u);
    for (const TScriptedStatement& statement : Sent("CREATE DATABASE LINK"))
        EXPECT_EQ(statement.Sql, run);
    // Cleared here because this fixture's teardown does not do it.
    T_BaseDialogForm::SetJobDialog({});
    // No job dialog was opened and no DBMS_JOB call was sent, so the password reached no job.
    EXPECT_TRUE(jobCodes.empty());
    EXPECT_TRUE(Sent("DBMS_JOB").empty());
    // The single error is the refusal to schedule; none of the error texts contains the password.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot be scheduled"), AnsiString::npos);
    for (const AnsiString& error : errors)
        EXPECT_EQ(error.find(password.toStdString()), AnsiString::npos);
}

TEST_F(OracleObjectDialogsTest, SynonymOffersTheUsersAndTablesAndCreatesThePublicOne)
{
    // Two users answer the schema query; the checks below expect SCOTT, the login user, as the
    // synonym's schema and HR as the object combo's first item.
    driver->OnContaining("FROM ALL_USERS")
        .Returns({Number("USER_ID"), Text("USERNAME"), Text("CREATED")},
                 {{"5", "HR", "2020"}, {"6", "SCOTT", "2020"}});
    // Two tables answer the object query, so cbOName lists two names.
    driver->OnContaining("T.TABLE_NAME sName")
        .Returns({Text("SNAME"), Text("TEMPORARY"), Text("SOWNER")},
                 {{"DEPT", "N", "SCOTT"}, {"EMP", "N", "SCOTT"}});
    {
        TRunnerScope runner([&](QDialog& dialog) {
            auto& synonym = static_cast<T_dlgSynonym&>(dialog);
            EXPECT_EQ(synonym.windowTitle(), "Synonym properties");
            EXPECT_EQ(synonym.ui->cbSSchema->count(), 2);
            EXPECT_EQ(synonym.ui->cbOSchema->itemText(0), "HR");
            EXPECT_EQ(synonym.ui->cbSSchema->currentText(), "SCOTT");
            EXPECT_EQ(synonym.ui->cbOName->count(), 2);
            // Nothing typed: refused, the dialog stays.
            Click(synonym, "btnExecute");
            EXPECT_NE(synonym.result(), int(QDialog::Accepted));
            // A public synonym for EMP, an object of the login schema, gets no owner prefix:
            // CREATE PUBLIC SYNONYM EMP_ALL FOR EMP.
            synonym.ui->cbSSchema->setCurrentText("Public");
            synonym.ui->edtSName->setText("EMP_ALL");
            synonym.ui->cbOName->setCurrentText("EMP");
            Click(synonym, "btnExecute");
            return synonym.result();
        });
        std::unique_ptr<T_ChildObjectList> window(T_ChildWin::Create<T_ChildObjectList>(
            nullptr, &statusBarField, T_ChildObjectList::Synonyms));
        window->actCreate->trigger();
    }
    ASSERT_EQ(Sent("CREATE PUBLIC").size(), 1u);
    EXPECT_EQ(Sent("CREATE PUBLIC")[0].Sql, "CREATE PUBLIC SYNONYM EMP_ALL FOR EMP");
    EXPECT_EQ(errors, (std::vector<AnsiString>{"Please type the synonym name."}));
}

TEST_F(OracleObjectDialogsTest, DirectoryTakesTheChosenFolder)
{
    {
        TRunnerScope runner([&](QDialog& dialog) {
            auto& directory = static_cast<T_dlgDirecotry&>(dialog);
            EXPECT_EQ(directory.windowTitle(), "Add Directory");
            // Replacing ChooseFolder lets btnPath fill the path field without opening a folder
            // chooser; the returned text goes straight into edtPath.
            directory.ChooseFolder = [](const AnsiString&) { return AnsiString("/srv/exp"); };
            directory.ui->edtName->setText("EXP_DIR");
            directory.ui->btnPath->click();
            EXPECT_EQ(directory.ui->edtPath->text(), "/srv/exp");
            Click(directory, "btnExecute");
            return directory.result();
        });
        std::unique_ptr<T_ChildObjectList> window(T_ChildWin::Create<T_ChildObjectList>(
            nullptr, &statusBarField, T_ChildObjectList::Directories));
        window->actCreate->trigger();
    }
    ASSERT_EQ(Sent("CREATE DIRECTORY").size(), 1u);
    // The folder becomes a string literal after AS.
    EXPECT_EQ(Sent("CREATE DIRECTORY")[0].Sql, "CREATE DIRECTORY EXP_DIR AS '/srv/exp'");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A new object goes to the owner the windows browse (chosen in the databases box), not to the
// login's own schema; the name typed stays as typed.
TEST_F(OracleObjectDialogsTest, ANewSequenceGoesToTheBrowsedOwner)
{
    // HR is the browsed owner and differs from the login SCOTT, so the prefix checked below can
    // only come from the browsed owner.
    connection->SQL->SetCurrentSchema("HR");
    T_dlgSequence dialog(nullptr, connection);
    dialog.findChild<QLineEdit*>("edtName")->setText("s1");
    Click(dialog, "btnExecute");
    ASSERT_EQ(Sent("CREATE SEQUENCE").size(), 1u);
    // rfind(text, 0) == 0 is a prefix test: the statement begins with HR.s1, the name exactly as
    // typed.
    EXPECT_EQ(Sent("CREATE SEQUENCE")[0].Sql.rfind("CREATE SEQUENCE HR.s1\n", 0), 0u)
        << Sent("CREATE SEQUENCE")[0].Sql;
    // NewName gives the name in upper case, S1, although s1 was typed.
    EXPECT_EQ(dialog.NewName(), "S1");
    EXPECT_TRUE(errors.empty()) << errors.front();
}
