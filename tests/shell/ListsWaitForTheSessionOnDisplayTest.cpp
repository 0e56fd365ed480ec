// A window opened while a SQL editor's result still has millions of rows to come on the same
// connection opens at once, says that its lists wait for the session, and reads nothing of that
// result; its lists are read once the result has ended (read to its end, stopped in the box,
// replaced by the next statement, its transaction ended). Every kind of window the main window
// opens here, chosen from its menu as the user chooses it, on PostgreSQL and MariaDB.
#include <functional>

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>

#include "Diagrams/T_ChildERDiagrams.h"
#include "ShownMainFormFixture.h"
#include "browser/T_ChildConstraints.h"
#include "browser/T_ChildDomains.h"
#include "browser/T_ChildExport.h"
#include "browser/T_ChildIndexes.h"
#include "browser/T_ChildObjects.h"
#include "browser/T_ChildSessions.h"
#include "browser/T_ChildTables.h"
#include "browser/T_ChildTablespaces.h"
#include "browser/T_ChildUsers.h"
#include "childwin/TCompletionPopup.h"
#include "childwin/TCompletionProposal.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TSynEdit.h"
#include "core/data/TDataSet.h"
#include "editor/T_ChildSQL.h"
#include "support/ScreenClick.h"
#include "support/TWaitWatch.h"

namespace
{

struct TServer {
    const char* Name;
    ConnectionType Type;
};

void PrintTo(const TServer& server, std::ostream* out)
{
    *out << server.Name;
}

// A kind of window: the menu and command that open it, and the list it opens with as the user
// sees it (a list or grid by name; an editor's completion list when none is named).
struct TWindowKind {
    const char* Menu;
    const char* Command;
    const char* List;
    // A name the filled list shows: the test's own table; else any row will do.
    bool ShowsTable;
};

const TWindowKind WindowKinds[] = {
    {"mnuStandard", "actSQL", nullptr, true},
    {"mnuStandard", "actTables", "TablesList", true},
    {"mnuStandard", "actObjects", "ObjectsList", false},
    {"mnuStandard", "actIndexes", "MainList", false},
    {"mnuStandard", "actConstraints", "MainList", false},
    {"mnuAdditional", "actDomains", "MainList", false},
    {"mnuDBA", "actUsers", "VST", false},
    {"mnuDBA", "actTablespaces", "MainList", false},
    {"mnuDBA", "actSessions", "SessionsGrid", false},
    {"mnuTools", "actExport", nullptr, true},
    {"mnuTools", "actERDiagram", "TableList", true},
};

// How the result the lists wait for comes to its end.
enum class TEnd { ReadToItsEnd, StoppedInTheBox, NextStatement, TransactionEnd };

struct TEndCase {
    const char* Name;
    TEnd End;
    // Rows the result has in all.
    int Rows;
};

const TEndCase EndCases[] = {
    {"ReadToItsEnd", TEnd::ReadToItsEnd, 3000000},
    {"StoppedInTheBox", TEnd::StoppedInTheBox, 100000000},
    {"NextStatement", TEnd::NextStatement, 3000000},
    {"TransactionEnd", TEnd::TransactionEnd, 3000000},
};

class ListsWaitForTheSessionOnDisplay
    : public ShownMainFormFixture,
      public ::testing::WithParamInterface<std::tuple<TServer, TEndCase>>
{
  protected:
    void SetUp() override
    {
        ShownMainFormFixture::SetUp();
        TChildFactories::Register(ChildKind::SQL, NewChildSQL);
        TChildFactories::Register(ChildKind::Tables, CreateChildTables);
        TChildFactories::RegisterWindow<T_ChildIndexes>(ChildKind::Indexes);
        TChildFactories::RegisterWindow<T_ChildConstraints>(ChildKind::Constraints);
        TChildFactories::RegisterWindow<T_ChildDomains>(ChildKind::Domains);
        TChildFactories::RegisterWindow<T_ChildTablespaces>(ChildKind::Tablespaces);
        TChildFactories::Register(ChildKind::ERDiagrams, CreateChildERDiagrams);
        TChildFactories::Register(ChildKind::Objects, CreateChildObjects);
        TChildFactories::Register(ChildKind::Users, CreateChildUsers);
        TChildFactories::Register(ChildKind::Sessions, CreateChildSessions);
        TChildFactories::RegisterWindow<T_ChildExport>(ChildKind::Export);
        ChildWindowsOpenNormal();
    }

    bool Pg() const { return std::get<0>(GetParam()).Type == ctype::PostgreSQL; }
    const TEndCase& End() const { return std::get<1>(GetParam()); }
    // The case's own names: the cases run side by side on the same servers.
    QString Table() const { return (OnThisPlatform("qdb_lw") + "_" + End().Name).toLower(); }

    std::vector<AnsiString> Fixture() const
    {
        const AnsiString table = Table().toStdString();
        const AnsiString function = table + "_f";
        if (Pg())
            return {"DROP TABLE IF EXISTS " + table,
                    "CREATE TABLE " + table + " (id int PRIMARY KEY, name varchar(20))",
                    "CREATE OR REPLACE FUNCTION " + function +
                        "() RETURNS int LANGUAGE sql AS 'SELECT 1'",
                    "DROP DOMAIN IF EXISTS " + table + "_d",
                    "CREATE DOMAIN " + table + "_d AS int CHECK (VALUE > 0)"};
        return {"DROP TABLE IF EXISTS " + table,
                "CREATE TABLE " + table + " (id int PRIMARY KEY, name varchar(20))",
                "DROP FUNCTION IF EXISTS " + function,
                "CREATE FUNCTION " + function + "() RETURNS int RETURN 1"};
    }

    QString Rows(int rows) const
    {
        return Pg() ? QString("SELECT generate_series(1, %1) AS g").arg(rows)
                    : QString("SELECT seq FROM seq_1_to_%1").arg(rows);
    }

    QWidget* ToolButton(const char* bar, const char* action) const
    {
        return form->findChild<QToolBar*>(bar)->widgetForAction(form->findChild<QAction*>(action));
    }

    QMdiSubWindow* Newest() const
    {
        const QList<QMdiSubWindow*> windows =
            form->MDIArea()->subWindowList(QMdiArea::CreationOrder);
        return windows.isEmpty() ? nullptr : windows.last();
    }

    // Whether the user can choose the command on this server.
    bool Offered(const TWindowKind& kind) const
    {
        const QAction* command = form->findChild<QAction*>(kind.Command);
        return command && command->isVisible() && command->isEnabled();
    }

    // The entry chosen from a menu of the menu bar with the mouse, as the user chooses it; the
    // entry is found once the menu is open (the Window menu lists the windows then).
    void Choose(const char* menuName, const std::function<QAction*(QMenu&)>& entryOf)
    {
        QMenuBar* bar = form->menuBar();
        auto* menu = form->findChild<QMenu*>(menuName);
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::ClickAt(bar, bar->actionGeometry(menu->menuAction()).center()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 10000))
            << menuName << " did not open";
        QAction* entry = entryOf(*menu);
        ASSERT_TRUE(entry && entry->isVisible() && entry->isEnabled());
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                          menu->actionGeometry(entry).center());
    }

    // The window the kind's command opens, chosen from its menu.
    QMdiSubWindow* Open(const TWindowKind& kind)
    {
        const QMdiSubWindow* before = Newest();
        Choose(kind.Menu, [&](QMenu&) { return form->findChild<QAction*>(kind.Command); });
        QMdiSubWindow* opened = Newest();
        return opened != before ? opened : nullptr;
    }

    // What the window's list shows: the first column of its rows, or the items an editor's
    // completion list offers for the start of the test table's name (Ctrl+Space).
    QStringList Shown(QMdiSubWindow* window, const TWindowKind& kind) const
    {
        QStringList shown;
        if (kind.List) {
            const QAbstractItemModel* rows =
                window->findChild<QAbstractItemView*>(kind.List)->model();
            for (int row = 0; row < rows->rowCount(); ++row)
                shown << rows->index(row, 0).data().toString();
            return shown;
        }
        auto* editor = qobject_cast<T_ChildSynEdit*>(window);
        editor->Editor->setFocus();
        editor->Editor->setText(Table().left(10));
        editor->Editor->setCursorPosition(0, 10);
        QTest::keyClick(editor->Editor, Qt::Key_Space, Qt::ControlModifier);
        TCompletionProposal* list = editor->SynCompletionProposal1;
        if (list->IsOpen())
            for (int row = 0; row < list->Popup()->Count(); ++row)
                shown << list->Popup()->DisplayText(row);
        QTest::keyClick(editor->Editor, Qt::Key_Escape);
        editor->Editor->setText("");
        return shown;
    }

    static const QLabel* WaitNote(QMdiSubWindow* window)
    {
        return window->findChild<QLabel*>("lblListsWait");
    }

    // Brings the editor, the first window, forward from the Window menu.
    void BackToEditor()
    {
        ASSERT_NO_FATAL_FAILURE(Choose("mnuWindow", [](QMenu& menu) -> QAction* {
            for (QAction* listed : menu.actions())
                if (listed->text().startsWith("&1 "))
                    return listed;
            return nullptr;
        }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->MDIArea()->activeSubWindow() == editor; }));
    }

    void Run(const QString& statement)
    {
        ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(editor->Editor, statement));
        QTest::keyClick(editor->Editor, Qt::Key_E, Qt::ControlModifier);
    }

    // Ctrl+End in the editor's grid, stopped in the box once it has read more rows when asked.
    void ReadToTheEnd(bool stop)
    {
        QTableView* grid = editor->findChild<QTableView*>("DBGrid");
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(grid, grid->model()->index(0, 0)));
        TWaitWatch watch(TStopBy::CancelButton);
        TDataSet& rows = *editor->GridModel->DataSet();
        const int before = rows.RowsFetched();
        watch.StopWhen = [&](QWidget&) { return stop && rows.RowsFetched() > before + 100000; };
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        watch.End();
        EXPECT_EQ(watch.Stopped, stop);
    }

    void EndTheResult()
    {
        ASSERT_NO_FATAL_FAILURE(BackToEditor());
        switch (End().End) {
        case TEnd::ReadToItsEnd:
            ReadToTheEnd(false);
            break;
        case TEnd::StoppedInTheBox:
            ReadToTheEnd(true);
            break;
        case TEnd::NextStatement:
            Run(Rows(End().Rows));
            break;
        case TEnd::TransactionEnd:
            ScreenClick::Click(ToolButton("TransactionToolBar", "actTransactionRollback"));
            break;
        }
    }

    T_ChildSQL* editor = nullptr;
};

} // namespace

TEST_P(ListsWaitForTheSessionOnDisplay, WindowsOpenAtOnceAndReadTheirListsOnceTheResultEnded)
{
    const TServer& server = std::get<0>(GetParam());
    QDB_NEED(login, Pg() ? TestServers::PostgreSQL() : TestServers::MariaDB());
    ASSERT_NO_FATAL_FAILURE(Prepare(server.Type, login, Fixture()));
    ConnectOnOk(server.Type, login);
    ASSERT_NO_FATAL_FAILURE(StartShown(QSize(1200, 850)));
    ScreenClick::Click(ToolButton("StandardToolBar", "actConnect"));
    ScreenClick::Click(ToolButton("StandardToolBar", "actSQL"));
    editor = qobject_cast<T_ChildSQL*>(Newest());
    ASSERT_TRUE(editor);
    if (End().End == TEnd::TransactionEnd)
        ScreenClick::Click(ToolButton("TransactionToolBar", "actTransactionStart"));
    ASSERT_NO_FATAL_FAILURE(Run(Rows(End().Rows)));
    TDataSet& rows = *editor->GridModel->DataSet();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->GridModel->rowCount() > 0; }));
    ASSERT_FALSE(rows.AllFetched());
    const int read = rows.RowsFetched();

    std::vector<std::pair<const TWindowKind*, QPointer<QMdiSubWindow>>> opened;
    std::string notOffered;
    for (const TWindowKind& kind : WindowKinds) {
        if (!Offered(kind)) {
            notOffered += std::string(" ") + kind.Command;
            continue;
        }
        SCOPED_TRACE(kind.Command);
        QMdiSubWindow* window = Open(kind);
        ASSERT_TRUE(window) << "the window opened";
        EXPECT_EQ(form->MDIArea()->activeSubWindow(), window);
        EXPECT_EQ(rows.RowsFetched(), read) << "nothing of the result was read";
        ASSERT_TRUE(WaitNote(window));
        EXPECT_TRUE(WaitNote(window)->isVisible()) << "the window says its lists wait";
        EXPECT_EQ(WaitNote(window)->text(), T_ChildWin::ListsWaitText);
        EXPECT_TRUE(Shown(window, kind).isEmpty()) << "no list was read";
        opened.emplace_back(&kind, window);
    }
    EXPECT_GE(opened.size(), Pg() ? 10u : 8u) << "not offered:" << notOffered;
    EXPECT_EQ(rows.RowsFetched(), read);
    EXPECT_FALSE(rows.AllFetched());
    EXPECT_TRUE(boxes.empty()) << boxes[0];

    ASSERT_NO_FATAL_FAILURE(EndTheResult());
    if (End().End == TEnd::NextStatement) {
        // The next statement streams rows of its own: the lists wait for those too.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return editor->GridModel->DataSet()->RowsFetched() > 0; }));
        QTest::qWait(200);
        for (const auto& [kind, window] : opened)
            EXPECT_TRUE(WaitNote(window)->isVisible()) << kind->Command;
        ASSERT_NO_FATAL_FAILURE(Run("SELECT 42"));
    }
    for (const auto& [kind, window] : opened) {
        SCOPED_TRACE(kind->Command);
        ASSERT_TRUE(window);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !WaitNote(window)->isVisible(); }, 30000));
        const QStringList shown = Shown(window, *kind);
        EXPECT_FALSE(shown.isEmpty()) << "the list was read";
        if (kind->ShowsTable) {
            EXPECT_TRUE(shown.filter(Table(), Qt::CaseInsensitive).size() > 0)
                << shown.join(", ").left(400).toStdString();
        }
    }
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

INSTANTIATE_TEST_SUITE_P(
    Servers, ListsWaitForTheSessionOnDisplay,
    ::testing::Combine(::testing::Values(TServer{"PostgreSQL", ctype::PostgreSQL},
                                         TServer{"MariaDB", ctype::MySQL}),
                       ::testing::ValuesIn(EndCases)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).Name) + "_" + std::get<1>(info.param).Name;
    });
