// A long statement run from the SQL editor keeps the program alive: timers tick while it
// runs, the "Running..." box appears after half a second, and its Cancel stops the statement
// on the server, which ends with the server's own cancel error; the session goes on.
#include <QLabel>
#include <QRegularExpression>

#include "SQLEditorWindowFixture.h"
#include "childwin/TDataSetTableModel.h"
#include "core/ui/TStatementWait.h"
#include "support/RegisterConnection.h"
#include "support/TFirstShown.h"
#include "support/TWaitWatch.h"
#include "support/TestServers.h"

namespace
{

struct TLongStatement {
    const char* Name;
    TClientKind Kind;
    ConnectionType Connection;
    ServerType Server;
    const char* Sql;
    const char* CancelMessage;
};

class StatementWaitOnDisplay : public SQLEditorWindowFixture,
                               public ::testing::WithParamInterface<TLongStatement>
{
  protected:
    std::optional<TConnectParams> Params() const
    {
        switch (GetParam().Kind) {
        case TClientKind::PostgreSQL:
            return TestServers::PostgreSQL();
        case TClientKind::MySQL:
            return TestServers::MariaDB();
        default:
            // One file per case: ctest runs the cases side by side.
            return TestServers::NewFirebirdDatabase(std::string("statement_wait_") +
                                                    GetParam().Name);
        }
    }

    void Connect(const TConnectParams& params)
    {
        RegisterConnection(GetParam().Kind, params,
                           {GetParam().Connection, GetParam().Server, params.Server, params.User,
                            params.Database});
    }
};

} // namespace

TEST_P(StatementWaitOnDisplay, CancelInTheRunningBoxStopsTheStatementAndTheSessionGoesOn)
{
    QDB_NEED(params, Params());
    Connect(params);
    OpenWindow();
    PutText(GetParam().Sql, 1);

    const TFirstShown boxShown("RunningBox");
    QString title;
    bool modal = false;
    QString shownElapsed;
    TWaitWatch watch(TStopBy::CancelButton);
    watch.OnBox = [&](QWidget& box) {
        title = box.windowTitle();
        modal = box.isModal();
        shownElapsed = box.findChild<QLabel*>("lblElapsed")->text();
    };
    PressExecute();
    watch.End();

    ASSERT_TRUE(watch.BoxSeen) << "the box came up and the user cancelled in it";
    ASSERT_TRUE(boxShown.AfterMs);
    EXPECT_GE(*boxShown.AfterMs, TStatementWait::ShowBoxAfterMs) << "a short wait shows no box";
    EXPECT_EQ(title, "Running...");
    EXPECT_TRUE(modal);
    EXPECT_TRUE(
        QRegularExpression("^Elapsed: \\d\\d:\\d\\d:\\d\\d\\.\\d$").match(shownElapsed).hasMatch())
        << shownElapsed.toStdString();
    EXPECT_GT(watch.Ticks, 0) << "the window's timers ran through the run";
    EXPECT_FALSE(ShownRunningBox());
    EXPECT_FALSE(TStatementWait::Running());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(
        QString::fromStdString(errors[0]).indexOf(GetParam().CancelMessage, 0, Qt::CaseInsensitive),
        -1)
        << errors[0];

    PutText(GetParam().Server == stype::Firebird ? "select 'alive' from rdb$database"
                                                 : "select 'alive'",
            1);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << "the box hands the keys back";
    PressExecute();
    EXPECT_EQ(errors.size(), 1u) << errors.back();
    ASSERT_EQ(window->GridModel->rowCount(), 1);
    EXPECT_EQ(window->GridModel->index(0, 0).data().toString(), "alive");
}

INSTANTIATE_TEST_SUITE_P(
    Servers, StatementWaitOnDisplay,
    ::testing::Values(TLongStatement{"pg", TClientKind::PostgreSQL, ctype::PostgreSQL,
                                     stype::PostgreSQL, "select pg_sleep(30)",
                                     "canceling statement due to user request"},
                      TLongStatement{"my", TClientKind::MySQL, ctype::MySQL, stype::MySQL,
                                     "select sleep(30)", "interrupted"},
                      TLongStatement{"fb", TClientKind::Firebird, ctype::Firebird, stype::Firebird,
                                     "execute block as declare n bigint = 0; begin "
                                     "while (n < 100000000000) do n = n + 1; end",
                                     "cancelled"},
                      TLongStatement{"fb_select", TClientKind::Firebird, ctype::Firebird,
                                     stype::Firebird,
                                     "select count(*) from rdb$fields a, rdb$fields b, "
                                     "rdb$fields c, rdb$fields d",
                                     "cancelled"}),
    [](const auto& info) { return std::string(info.param.Name); });
