// What a SQL editor told of its work in status panel 0 stands while that editor is the active
// window: the user who ends the transaction from the tool bar while another window is in front
// reads, back in the editor, that its result was cut short; a hint passing over the panel puts
// it back when the mouse leaves; the other window, having told nothing, shows the server version.
#include <QMdiArea>
#include <QTableView>
#include <QToolBar>

#include "ShownMainFormFixture.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TStatusBar.h"
#include "childwin/TSynEdit.h"
#include "core/data/TDataSet.h"
#include "dialects/ISQL.h"
#include "editor/T_ChildSQL.h"
#include "support/ScreenClick.h"
#include "support/TWaitWatch.h"

namespace
{

struct TServer {
    const char* Name;
    ConnectionType Connection;
    const char* Endless;
};

void PrintTo(const TServer& server, std::ostream* out)
{
    *out << server.Name;
}

class StandingOutcomeOnDisplay : public ShownMainFormFixture,
                                 public ::testing::WithParamInterface<TServer>
{
  protected:
    void SetUp() override
    {
        ShownMainFormFixture::SetUp();
        TChildFactories::Register(ChildKind::SQL, NewChildSQL);
        ChildWindowsOpenNormal();
    }

    QWidget* ToolButton(const char* bar, const char* action) const
    {
        return form->findChild<QToolBar*>(bar)->widgetForAction(form->findChild<QAction*>(action));
    }

    // A new SQL editor, opened from the tool bar.
    T_ChildSQL* OpenEditor()
    {
        const int before = int(form->MDIArea()->subWindowList().size());
        ScreenClick::Click(ToolButton("StandardToolBar", "actSQL"));
        const auto windows = form->MDIArea()->subWindowList(QMdiArea::CreationOrder);
        return windows.size() > before ? qobject_cast<T_ChildSQL*>(windows.back()) : nullptr;
    }

    void Run(T_ChildSQL* editor, const char* statement)
    {
        ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(editor->Editor, statement));
        QTest::keyClick(editor->Editor, Qt::Key_E, Qt::ControlModifier);
    }

    // The mouse moved onto the middle of a control, as the user moves it.
    void Hover(QWidget* control)
    {
        QWidget* window = control->window();
        QTest::mouseMove(window->windowHandle(), control->mapTo(window, control->rect().center()));
        QApplication::processEvents();
    }

    // A hint shown as the mouse passes over a tool button, then the mouse back on the control.
    AnsiString AfterAHint(QWidget* control)
    {
        Hover(ToolButton("TransactionToolBar", "actTransactionStart"));
        EXPECT_EQ(Shown(), "Start new transaction") << "the button's hint shows while over it";
        Hover(control);
        return Shown();
    }

    AnsiString Shown() const { return form->StatusBar->PanelText(0); }
    static AnsiString Version() { return TDatabaseManager::Instance()->GetSQL()->Version; }
};

} // namespace

TEST_P(StandingOutcomeOnDisplay, AnEditorsOutcomeShowsAgainWhenItIsActiveAndNoHintShows)
{
    QDB_NEED(server, GetParam().Connection == ctype::PostgreSQL ? TestServers::PostgreSQL()
                                                                : TestServers::MariaDB());
    ConnectOnOk(GetParam().Connection, server);
    ASSERT_NO_FATAL_FAILURE(StartShown(QSize(1000, 700)));
    ScreenClick::Click(ToolButton("StandardToolBar", "actConnect"));
    T_ChildSQL* reading = OpenEditor();
    ASSERT_TRUE(reading);
    ScreenClick::Click(ToolButton("TransactionToolBar", "actTransactionStart"));
    ASSERT_NO_FATAL_FAILURE(Run(reading, GetParam().Endless));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reading->GridModel->rowCount() > 0; }));
    const int shownRows = reading->GridModel->rowCount();
    ASSERT_FALSE(reading->GridModel->DataSet()->AllFetched());

    T_ChildSQL* other = OpenEditor();
    ASSERT_TRUE(other);
    ASSERT_EQ(form->MDIArea()->activeSubWindow(), other);
    ScreenClick::Click(ToolButton("TransactionToolBar", "actTransactionRollback"));
    QApplication::processEvents();
    const AnsiString cut = Shown();
    EXPECT_NE(cut.find("as its transaction ended"), AnsiString::npos) << "told at once: " << cut;
    EXPECT_EQ(reading->GridModel->rowCount(), shownRows);

    // The user moves on in the other window, which told nothing.
    EXPECT_EQ(AfterAHint(other->Editor), Version());

    // Back in the editor whose result was cut, from the window bar.
    QToolBar* windowsBar = form->findChild<QToolBar*>("MDIBar");
    ASSERT_NO_FATAL_FAILURE(
        ScreenClick::Click(windowsBar->widgetForAction(windowsBar->actions().value(0))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->MDIArea()->activeSubWindow() == reading; }));
    Hover(reading->Editor);
    EXPECT_EQ(Shown(), cut) << "the editor shows what it told while the user was elsewhere";
    EXPECT_EQ(AfterAHint(reading->Editor), cut) << "a hint does not take it away";

    // Its next run replaces it: a query's rows tell nothing in the panel.
    ASSERT_NO_FATAL_FAILURE(Run(reading, "SELECT 42"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return reading->GridModel->index(0, 0).data().toString() == "42"; }));
    EXPECT_EQ(AfterAHint(reading->Editor), Version());
}

// One editor streams rows, another runs a statement that waits for their rest, and Cancel in the
// reading box stops the first one's statement: the other editor, in front, shows its own one-row
// result with nothing of the first one's note; back in the first editor, the note is there.
TEST_P(StandingOutcomeOnDisplay, ANoteStandsInItsOwnResultsWindowOnly)
{
    QDB_NEED(server, GetParam().Connection == ctype::PostgreSQL ? TestServers::PostgreSQL()
                                                                : TestServers::MariaDB());
    ConnectOnOk(GetParam().Connection, server);
    ASSERT_NO_FATAL_FAILURE(StartShown(QSize(1000, 700)));
    ScreenClick::Click(ToolButton("StandardToolBar", "actConnect"));
    T_ChildSQL* streaming = OpenEditor();
    ASSERT_TRUE(streaming);
    ASSERT_NO_FATAL_FAILURE(Run(streaming, GetParam().Endless));
    ASSERT_TRUE(QTest::qWaitFor([&] { return streaming->GridModel->rowCount() > 0; }));
    TDataSet& rows = *streaming->GridModel->DataSet();
    ASSERT_FALSE(rows.AllFetched());

    T_ChildSQL* other = OpenEditor();
    ASSERT_TRUE(other);
    TWaitWatch watch(TStopBy::CancelButton);
    const int before = rows.RowsFetched();
    watch.StopWhen = [&](QWidget&) { return rows.RowsFetched() > before + 1000; };
    ASSERT_NO_FATAL_FAILURE(Run(other, GetParam().Connection == ctype::PostgreSQL
                                           ? "select 'e2', pg_backend_pid()"
                                           : "select 'e2', connection_id()"));
    watch.End();
    ASSERT_TRUE(watch.Stopped);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return other->GridModel->index(0, 0).data().toString() == "e2"; }));
    EXPECT_EQ(form->MDIArea()->activeSubWindow(), other);
    EXPECT_EQ(other->GridModel->rowCount(), 1);
    Hover(other->Editor);
    EXPECT_EQ(Shown().find("stopped"), AnsiString::npos) << "the other editor shows: " << Shown();

    QToolBar* windowsBar = form->findChild<QToolBar*>("MDIBar");
    ASSERT_NO_FATAL_FAILURE(
        ScreenClick::Click(windowsBar->widgetForAction(windowsBar->actions().value(0))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->MDIArea()->activeSubWindow() == streaming; }));
    Hover(streaming->Editor);
    EXPECT_TRUE(Shown().starts_with("The statement was stopped after " +
                                    std::to_string(rows.RecordCount()) + " rows"))
        << Shown();
}

INSTANTIATE_TEST_SUITE_P(Servers, StandingOutcomeOnDisplay,
                         ::testing::Values(TServer{"PostgreSQL", ctype::PostgreSQL,
                                                   "SELECT generate_series(1, 100000000) AS g"},
                                           TServer{"MariaDB", ctype::MySQL,
                                                   "SELECT seq FROM seq_1_to_100000000"}),
                         [](const auto& info) { return std::string(info.param.Name); });
