// A statement whose rows still come, stopped by the user in the "Running..." box, is told in its
// own window as what is true of it, the same on both roads to the box: Ctrl+End in its grid, and
// another window's statement waiting for its rest. A query that changes nothing is told that
// the rows read are shown and the rest was not read; one that changes data as its rows come (a
// function that inserts a row for each) is told besides that what it changed was undone, and
// the server holds none of it. The note stands in the stopped statement's window, not in the
// other window, whose own result is what it shows.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTableView>
#include <QTest>

#include "EditorWindowsFixture.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TStatusBar.h"
#include "childwin/TSynEdit.h"
#include "core/data/TDataSet.h"
#include "editor/T_ChildSQL.h"
#include "support/ScreenClick.h"
#include "support/TWaitWatch.h"

namespace
{

// How the user comes to stop the statement in the box.
enum class TRoad { CtrlEnd, OtherWindowsStatement };

struct TNoteCase {
    const char* Name;
    TRoad Road;
    // The statement inserts a row for each row it answers with.
    bool Changes;
};

const TNoteCase NoteCases[] = {
    {"QueryByCtrlEnd", TRoad::CtrlEnd, false},
    {"QueryForAnotherWindow", TRoad::OtherWindowsStatement, false},
    {"InsertingByCtrlEnd", TRoad::CtrlEnd, true},
    {"InsertingForAnotherWindow", TRoad::OtherWindowsStatement, true},
};

class StopNotesOnDisplay : public EditorWindowsFixture
{
  protected:
    bool Pg() const { return GetParam() == TTestServer::PostgreSQL; }

    void MakeInsertingFunction()
    {
        Exec("CREATE TABLE t_note_log (n int)");
        if (Pg())
            Exec("CREATE FUNCTION f_note(i int) RETURNS int LANGUAGE plpgsql AS "
                 "$$ BEGIN INSERT INTO t_note_log VALUES (i); RETURN i; END $$");
        else
            Exec("CREATE FUNCTION f_note(i int) RETURNS int BEGIN INSERT INTO t_note_log "
                 "VALUES (i); RETURN i; END");
    }

    // Far more rows than any server sends before the box shows.
    QString Statement(bool changes) const
    {
        if (Pg())
            return changes ? "SELECT f_note(g) FROM (SELECT generate_series(1, 100000000) AS g) s"
                           : "SELECT generate_series(1, 100000000) AS g";
        return changes ? "SELECT f_note(seq) FROM seq_1_to_100000000"
                       : "SELECT seq FROM seq_1_to_100000000";
    }

    // Stops the first window's statement from the box once it has read more rows.
    void StopInTheBox(TRoad road, T_ChildSQL& first, T_ChildSQL& second)
    {
        TDataSet& rows = *first.GridModel->DataSet();
        const int before = rows.RowsFetched();
        TWaitWatch watch(TStopBy::CancelButton);
        watch.StopWhen = [&](QWidget&) { return rows.RowsFetched() > before + 1000; };
        if (road == TRoad::CtrlEnd) {
            QApplication::setActiveWindow(&first);
            QTableView* grid = first.findChild<QTableView*>("DBGrid");
            ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(grid, grid->model()->index(0, 0)));
            QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        } else {
            Run(second, Pg() ? "SELECT 'e2', pg_backend_pid()" : "SELECT 'e2', connection_id()");
        }
        watch.End();
        ASSERT_TRUE(watch.Stopped);
    }
};

} // namespace

TEST_P(StopNotesOnDisplay, AStopIsToldAsWhatIsTrueOfTheStatementInItsOwnWindow)
{
    MakeInsertingFunction();
    for (const TNoteCase& note : NoteCases) {
        SCOPED_TRACE(note.Name);
        Exec("DELETE FROM t_note_log");
        statusBarField->SetPanelText(0, "");
        T_ChildSQL* first = ShownWindow();
        T_ChildSQL* second = ShownWindow();
        Run(*first, Statement(note.Changes));
        ASSERT_TRUE(errors.empty()) << errors[0];
        TDataSet& rows = *first->GridModel->DataSet();
        ASSERT_GT(rows.RecordCount(), 0);
        ASSERT_FALSE(rows.AllFetched());

        ASSERT_NO_FATAL_FAILURE(StopInTheBox(note.Road, *first, *second));
        EXPECT_TRUE(errors.empty()) << "a read the user stopped is no error: " << errors[0];
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return first->GridModel->rowCount() == rows.RecordCount(); }, 60000));
        const AnsiString read = std::to_string(rows.RecordCount()) + " rows";
        const AnsiString expected =
            "The statement was stopped after " + read +
            (note.Road == TRoad::OtherWindowsStatement
                 ? ", so that the next statement could run on its session"
                 : "") +
            ": the rows read are shown, the rest was not read" +
            (note.Changes ? ", and what the statement changed was undone." : ".");
        EXPECT_EQ(first->StandingOutcome(), expected);
        if (note.Road == TRoad::CtrlEnd) {
            EXPECT_EQ(statusBarField->PanelText(0), expected) << "shown in its active window";
        } else {
            EXPECT_EQ(second->GridModel->index(0, 0).data().toString(), "e2");
            EXPECT_EQ(statusBarField->PanelText(0).find("stopped"), AnsiString::npos)
                << "the other window shows its own outcome: " << statusBarField->PanelText(0);
            EXPECT_EQ(second->StandingOutcome().find("stopped"), AnsiString::npos);
        }
        EXPECT_EQ(OtherRows("SELECT COUNT(*) FROM t_note_log"), std::vector<AnsiString>{"0"})
            << "nothing the stopped statement did stays";
        CloseWindows();
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, StopNotesOnDisplay,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB),
                         ServerName);
