// The job dialog on Oracle over the scripted driver: added from the jobs window, and reached
// through another dialog's Schedule button with that dialog's statement as its code.
#include <gtest/gtest.h>

#include <QPushButton>

#include "OracleScriptedFixture.h"
#include "TRunnerScope.h"
#include "browser/T_ChildJobs.h"
#include "browser/T_dlgJob.h"
#include "browser/T_dlgTablespace.h"
#include "ui_T_dlgJob.h"
#include "ui_T_dlgTablespace.h"

namespace
{

// Fixture that lets another dialog's Schedule button open the job dialog, for the length of each
// test.
class OracleJobDialogTest : public OracleScriptedFixture
{
  protected:
    void SetUp() override
    {
        OracleScriptedFixture::SetUp();
        // The second test relies on this: clicking the tablespace dialog's btnSchedule opens a
        // T_dlgJob, which the runner then receives.
        T_dlgJob::InstallAsScheduler();
    }
    void TearDown() override
    {
        // An empty value undoes InstallAsScheduler, so the setting does not outlive this test.
        T_BaseDialogForm::SetJobDialog({});
        OracleScriptedFixture::TearDown();
    }
};

// Presses the button found by object name through its click(), so the dialog's own handler runs as
// it would for a user.
void Click(QDialog& dialog, const char* button)
{
    dialog.findChild<QPushButton*>(button)->click();
}

} // namespace

TEST_F(OracleJobDialogTest, AddJobQueuesTheCodeAndTheListFollows)
{
    {
        // While runner lives, each dialog the code under test would show runs this lambda instead,
        // and the value returned stands for the dialog's result.
        TRunnerScope runner([&](QDialog& dialog) {
            auto& job = static_cast<T_dlgJob&>(dialog);
            EXPECT_EQ(job.windowTitle(), "Add Job");
            EXPECT_TRUE(job.findChild<QPushButton*>("btnSchedule")->isVisibleTo(&job));
            EXPECT_FALSE(job.ui->edtJobNumber->isEnabled());
            // The job number field is enabled only while "specify number" is checked.
            job.ui->cbSpecifyNumber->setChecked(true);
            EXPECT_TRUE(job.ui->edtJobNumber->isEnabled());
            job.ui->edtJobNumber->setText("42");
            EXPECT_FALSE(job.ui->edtInterval->isEnabled());
            // Choosing "every" enables the interval and leaves the next-date picker disabled.
            job.ui->rbEvery->setChecked(true);
            EXPECT_TRUE(job.ui->edtInterval->isEnabled());
            EXPECT_FALSE(job.ui->dtpNextDate->isEnabled());
            // An interval of 2 with "hour(s)" becomes 'SYSDATE + 2/24', and the date and time
            // become the TO_DATE text checked below.
            job.ui->edtInterval->setValue(2);
            job.ui->edtIntervalType->setCurrentText("hour(s)");
            job.ui->dtpDate->setDate(QDate(2008, 12, 24));
            job.ui->dtpTime->setTime(QTime(10, 30, 0));
            // No code: refused, the dialog stays.
            Click(job, "btnExecute");
            EXPECT_NE(job.result(), int(QDialog::Accepted));
            // The call below shows the code as 'stats_pkg.run;', with a semicolon appended.
            job.SetJobText("stats_pkg.run");
            Click(job, "btnExecute");
            return job.result();
        });
        std::unique_ptr<T_ChildJobs> window(
            T_ChildWin::Create<T_ChildJobs>(nullptr, &statusBarField));
        ASSERT_TRUE(window->actCreate->isVisible());
        // The list query is counted before the create, so the +1 below shows exactly one refresh
        // after the dialog is accepted.
        const size_t listed = Sent("FROM ALL_JOBS").size();
        window->actCreate->trigger();
        EXPECT_EQ(Sent("FROM ALL_JOBS").size(), listed + 1);
    }
    // A single DBMS_JOB call: the refused first Execute sent nothing.
    ASSERT_EQ(Sent("DBMS_JOB").size(), 1u);
    // A given number, 42 here, is sent through ISUBMIT; the next test, which gives none, expects
    // SUBMIT.
    EXPECT_EQ(Sent("DBMS_JOB")[0].Sql,
              "call DBMS_JOB.ISUBMIT(42,'stats_pkg.run;',TO_DATE('24-12-2008 10:30:00','DD-MM-"
              "YYYY HH24:MI:SS'),'SYSDATE + 2/24')");
    // The refusal reaches the user as an "Error" box, which the fixture collects in errors.
    EXPECT_EQ(errors,
              (std::vector<AnsiString>{"Please type a procedure name or text to execute."}));
}

TEST_F(OracleJobDialogTest, ScheduleHandsTheDialogsStatementToTheJob)
{
    T_dlgTablespace tablespace(nullptr, "", connection);
    tablespace.ui->edtName->setText("USERS2");
    // The single quote in the path shows how the quoting is doubled once in the statement and
    // again in the job's string literal.
    tablespace.ui->edtDataFile->setText("/u01/o'users2.dbf");
    AnsiString code;
    {
        TRunnerScope runner([&](QDialog& dialog) {
            auto& job = static_cast<T_dlgJob&>(dialog);
            // The code is read from the job editor before Execute, so it shows exactly what the
            // tablespace dialog handed over.
            code = job.ui->SynEdit->text().toStdString();
            Click(job, "btnExecute");
            return job.result();
        });
        Click(tablespace, "btnSchedule");
    }
    EXPECT_EQ(code, "CREATE TABLESPACE USERS2\n  DATAFILE '/u01/o''users2.dbf' SIZE 100M");
    ASSERT_EQ(Sent("DBMS_JOB.SUBMIT").size(), 1u);
    // Inside the SUBMIT literal, each quote of the statement is doubled again ('' becomes ''''),
    // the newline is sent as a space and a semicolon is appended.
    EXPECT_NE(Sent("DBMS_JOB.SUBMIT")[0].Sql.find(
                  ",'CREATE TABLESPACE USERS2   DATAFILE ''/u01/o''''users2.dbf'' SIZE 100M;',"),
              AnsiString::npos)
        << Sent("DBMS_JOB.SUBMIT")[0].Sql;
    // The dialog itself ran nothing.
    for (const TScriptedStatement& statement : driver->Statements)
        EXPECT_NE(statement.Sql.rfind("CREATE TABLESPACE", 0), 0u) << statement.Sql;
    // gtest evaluates the streamed message only when the check fails, so front() is never called
    // on an empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
}
