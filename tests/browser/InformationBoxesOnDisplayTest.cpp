// The boxes that tell the user of something rather than warn of an error show the information
// icon under the caption "Error", on an Oracle connection over the scripted driver: the sessions
// window's failed list of sessions, and the job dialog's Execute without any code to run.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "OracleScriptedFixture.h"
#include "TRunnerScope.h"
#include "browser/TSessionStatements.h"
#include "browser/T_ChildJobs.h"
#include "browser/T_ChildSessions.h"
#include "browser/T_dlgJob.h"
#include "core/grid/VirtualGrid.h"
#include "support/ScreenClick.h"
#include "support/ShownMessageBox.h"
#include "ui_T_ChildSessions.h"

namespace
{

using InformationBoxesOnDisplayTest = OracleScriptedFixture;

TEST_F(InformationBoxesOnDisplayTest, AFailedListOfSessionsIsToldInAnInformationBox)
{
    const char* denied = "ORA-00942: table or view does not exist";
    // The first listing returns one session row, and every later one fails with the denied
    // message.
    driver->On(TSessionStatements::SessionsSQL(stype::Oracle))
        .Returns({Text("SID"), Text("SERIAL"), Text("USERNAME"), Text("SQL_TEXT")},
                 {{"131", "2207", "SCOTT", "select * from emp"}})
        .Times(1);
    driver->On(TSessionStatements::SessionsSQL(stype::Oracle)).Fails(denied);
    std::unique_ptr<T_ChildWin> window(CreateChildSessions(nullptr, &statusBarField));
    auto* sessions = static_cast<T_ChildSessions*>(window.get());
    sessions->resize(700, 500);
    sessions->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sessions));

    const std::optional<ShownMessageBox::TShown> shown = ShownMessageBox::ShownBy([&] {
        // A toolbar refresh triggers the second, failing listing.
        ScreenClick::ClickButtonOf(sessions->ui->TBXToolbarSessions, sessions->actRefresh);
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Icon, QMessageBox::Information);
    EXPECT_EQ(shown->Caption, "Error");
    EXPECT_EQ(shown->Text.toStdString(), TSessionStatements::ErrorPrefix + AnsiString(denied));
    // The failed refresh keeps the row from the earlier listing instead of clearing the grid.
    EXPECT_EQ(sessions->ui->SessionsGrid->GetRowCount(), 1) << "the rows shown stay";
}

TEST_F(InformationBoxesOnDisplayTest, AJobWithoutCodeIsToldInAnInformationBoxAndTheDialogStays)
{
    // Jobs created from the jobs window open through this dialog; SetJobDialog({}) below removes
    // it again.
    T_dlgJob::InstallAsScheduler();
    std::optional<ShownMessageBox::TShown> shown;
    bool stayed = false;
    {
        // The runner stands in for the modal loop, clicks Execute with no code entered, records
        // whether the dialog stayed open and then rejects it.
        TRunnerScope runner([&](QDialog& dialog) {
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            shown = ShownMessageBox::ShownBy(
                [&] { ScreenClick::Click(dialog.findChild<QPushButton*>("btnExecute")); });
            stayed = dialog.isVisible();
            dialog.reject();
            return dialog.result();
        });
        std::unique_ptr<T_ChildJobs> window(
            T_ChildWin::Create<T_ChildJobs>(nullptr, &statusBarField));
        window->actCreate->trigger();
    }
    T_BaseDialogForm::SetJobDialog({});
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Icon, QMessageBox::Information);
    EXPECT_EQ(shown->Caption, "Error");
    EXPECT_EQ(shown->Text, "Please type a procedure name or text to execute.");
    EXPECT_TRUE(stayed);
    // No statement naming DBMS_JOB was sent, so the empty job never reached the server.
    EXPECT_TRUE(Sent("DBMS_JOB").empty());
}

} // namespace
