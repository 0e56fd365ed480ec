// Execute in the statement preview of a DDL dialog waits for the server with the program
// alive: a statement held up by another session's lock shows the "Running..." box, Cancel
// stops it on the server, and the preview stays open with the user's text, ready to run it
// again once the lock is gone. A commit that takes long waits the same way.
#include <gtest/gtest.h>

#include <QPushButton>

#include "TablesServerFixture.h"
#include "browser/TModalRunner.h"
#include "browser/T_dlgAddColumn.h"
#include "browser/T_dlgSQLPreview.h"
#include "childwin/TStatementRules.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/client/TClientConnection.h"
#include "support/TWaitWatch.h"
#include "ui_T_dlgAddColumn.h"
#include "ui_T_dlgSQLPreview.h"

namespace
{

class PreviewWaitOnDisplay : public TablesServerFixture
{
  protected:
    void TearDown() override
    {
        TModalRunner::SetRunner({});
        TablesServerFixture::TearDown();
    }

    // PostgreSQL and MariaDB make the composed ALTER TABLE wait for the other session's
    // transaction. Firebird changes the table without waiting, so there the user writes an
    // update of the held row in the preview instead.
    static void MakeTheStatementWait(T_dlgSQLPreview& preview, ServerType server)
    {
        if (server == stype::Firebird)
            preview.ui->SynEdit->setText("UPDATE T_PARENT SET code = 11 WHERE id = 1");
    }
    std::vector<AnsiString> WhatTheStatementDid()
    {
        return Server() == stype::Firebird ? Rows("SELECT code FROM t_parent WHERE id = 1")
                                           : Rows("SELECT extra FROM t_parent WHERE id = 1");
    }
};

} // namespace

TEST_P(PreviewWaitOnDisplay, CancelStopsAStatementWaitingForALockAndThePreviewStaysOpen)
{
    T_dlgAddColumn dialog(nullptr, N("t_parent"), connection);
    dialog.ui->edtColumnName->setText("extra");
    dialog.ui->cbDataType->setCurrentText(Server() == stype::PostgreSQL ? "integer" : "INTEGER");
    dialog.show();
    HoldFirstParentRow();

    AnsiString ran;
    bool stayedOpen = false;
    AnsiString kept;
    bool transactionLeft = true;
    bool closedAfterTheSecondRun = false;
    std::vector<AnsiString> secondRunErrors;
    TModalRunner::SetRunner([&](QDialog& shown) {
        auto& preview = static_cast<T_dlgSQLPreview&>(shown);
        preview.show();
        MakeTheStatementWait(preview, Server());
        ran = preview.EditorText();
        TWaitWatch watch(TStopBy::CancelButton);
        preview.ui->btnExecute->click();
        watch.End();
        ExpectCancelled(watch, TStatementRules::CancelledRolledBackNote);
        stayedOpen = preview.isVisible();
        kept = preview.EditorText();
        transactionLeft = connection->GetConnection()->InTransaction();

        // Once the other session has ended its transaction the same text runs to its end.
        ReleaseFirstParentRow();
        errors.clear();
        preview.ui->btnExecute->click();
        secondRunErrors = errors;
        closedAfterTheSecondRun = !preview.isVisible();
        return preview.result();
    });
    dialog.findChild<QPushButton*>("btnPreview")->click();

    EXPECT_TRUE(stayedOpen) << "a cancelled run keeps the preview open";
    EXPECT_EQ(kept, ran);
    EXPECT_FALSE(transactionLeft) << "the preview's own transaction was rolled back";
    EXPECT_TRUE(secondRunErrors.empty()) << ::testing::PrintToString(secondRunErrors);
    EXPECT_TRUE(closedAfterTheSecondRun);
    EXPECT_FALSE(dialog.isVisible()) << "the dialog closes once its preview ran the statement";
    EXPECT_EQ(WhatTheStatementDid(),
              (std::vector<AnsiString>{Server() == stype::Firebird ? "11" : "<null>"}));
}

TEST_P(PreviewWaitOnDisplay, ASlowCommitWaitsAndCancelLeavesNoTransaction)
{
    if (GetParam() != TTestServer::PostgreSQL)
        GTEST_SKIP() << "work done at commit is made with a deferred PostgreSQL trigger";
    // The work done at commit waits for a row another session holds until the user stops it.
    Exec("CREATE FUNCTION slow_commit() RETURNS trigger AS $$ BEGIN "
         "UPDATE t_parent SET code = code WHERE id = 1; RETURN NULL; END $$ LANGUAGE plpgsql");
    Exec("CREATE CONSTRAINT TRIGGER tg_slow_commit AFTER INSERT ON t_parent DEFERRABLE "
         "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION slow_commit()");
    T_dlgAddColumn dialog(nullptr, N("t_parent"), connection);
    dialog.ui->edtColumnName->setText("extra");
    dialog.ui->cbDataType->setCurrentText("integer");
    dialog.show();
    HoldFirstParentRow();

    bool stayedOpen = false;
    bool transactionLeft = true;
    TModalRunner::SetRunner([&](QDialog& shown) {
        auto& preview = static_cast<T_dlgSQLPreview&>(shown);
        preview.show();
        preview.ui->SynEdit->setText("INSERT INTO t_parent (id, code) VALUES (3, 30)");
        TWaitWatch watch(TStopBy::CancelButton);
        preview.ui->btnExecute->click();
        watch.End();
        ExpectCancelled(watch, TStatementRules::CancelledRolledBackNote);
        stayedOpen = preview.isVisible();
        transactionLeft = connection->GetConnection()->InTransaction();
        return preview.result();
    });
    dialog.findChild<QPushButton*>("btnPreview")->click();
    ReleaseFirstParentRow();

    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(transactionLeft);
    EXPECT_EQ(Rows("SELECT count(*) FROM t_parent"), (std::vector<AnsiString>{"2"}));
}

INSTANTIATE_TEST_SUITE_P(Servers, PreviewWaitOnDisplay,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
