// The desktop comes back as it was left, to the pixel, however often the program restarts: the
// SQL editor's results and the tables window's data grid keep the heights the user dragged them
// to, the windows maximised (though the main window reaches its size only after they are
// reopened, as a window manager gives it) or in their normal state.

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTest>
#include <QToolBar>

#include "ShownMainFormFixture.h"
#include "ShownTables.h"
#include "editor/T_ChildSQL.h"
#include "support/ScreenClick.h"
#include "ui_T_ChildSQL.h"

namespace
{
// What the user sees of the two windows' panes and places.
struct TPanes {
    QRect Editor;
    QRect Tables;
    int Results = 0;
    int DataGrid = 0;
    int TablesList = 0;
    bool operator==(const TPanes&) const = default;
};

void PrintTo(const TPanes& panes, std::ostream* out)
{
    const auto rect = [](const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
               std::to_string(r.width()) + "x" + std::to_string(r.height());
    };
    *out << "editor " << rect(panes.Editor) << " results " << panes.Results << ", tables "
         << rect(panes.Tables) << " data grid " << panes.DataGrid << " list " << panes.TablesList;
}

class DesktopPanesOnDisplayTest : public ShownMainFormFixture,
                                  public ::testing::WithParamInterface<int>
{
  protected:
    void SetUp() override
    {
        ShownMainFormFixture::SetUp();
        TChildFactories::Register(ChildKind::SQL, NewChildSQL);
        TChildFactories::Register(ChildKind::Tables, CreateChildTables);
        TConfig::Instance()
            ->OpenSection("Environment\\Preferences")
            ->WriteInteger("ChildWindowState", GetParam());
    }

    QList<QMdiSubWindow*> Windows() const
    {
        return form->MDIArea()->subWindowList(QMdiArea::CreationOrder);
    }

    // The program started with its desktop reopened. Maximised windows are reopened in a
    // smaller main window that reaches the size the user left it at only afterwards.
    void StartAtSize()
    {
        const bool maximised = GetParam() == 2;
        ASSERT_NO_FATAL_FAILURE(StartShown(maximised ? MainSize * 3 / 4 : MainSize));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Windows().size() == 2; }));
        form->resize(MainSize);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == MainSize; }));
        QTest::qWait(100);
    }

    T_ChildSQL* Editor() const { return qobject_cast<T_ChildSQL*>(Windows().value(1)); }
    T_ChildTables* Tables() const { return qobject_cast<T_ChildTables*>(Windows().value(0)); }

    // Each window as it shows when active (a maximised one maximised, the other one behind
    // it), the editor active last as it was left.
    TPanes Shown() const
    {
        T_ChildSQL* editor = Editor();
        T_ChildTables* tables = Tables();
        if (!editor || !tables)
            return {};
        TPanes panes;
        form->MDIArea()->setActiveSubWindow(tables);
        QTest::qWait(50);
        panes.Tables = tables->geometry();
        panes.DataGrid = tables->ui->PanelBottom->height();
        panes.TablesList = tables->ui->PanelLeft->width();
        form->MDIArea()->setActiveSubWindow(editor);
        QTest::qWait(50);
        panes.Editor = editor->geometry();
        panes.Results = editor->ui->NotebookBottom->height();
        return panes;
    }

    // Drags the handle between a splitter's two panes by the mouse, by dy pixels.
    static void DragHandle(QSplitter* splitter, int dy)
    {
        QWidget* handle = splitter->handle(1);
        QWidget* onto = dy < 0 ? splitter->widget(0) : splitter->widget(1);
        const QPoint from = handle->rect().center();
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Drag(
            handle, from, onto, onto->mapFromGlobal(handle->mapToGlobal(from)) + QPoint(0, dy)));
    }

    const QSize MainSize{1024, 768};
};

TEST_P(DesktopPanesOnDisplayTest, SevenRestartsBringThePanesBackToThePixel)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    ConnectOnOk(ctype::PostgreSQL, pg);
    ASSERT_NO_FATAL_FAILURE(StartShown(MainSize));
    ASSERT_TRUE(ShownTables::OpenFromToolBar(*form));
    ScreenClick::ClickButtonOf(form->findChild<QToolBar*>("StandardToolBar"),
                               form->findChild<QAction*>("actSQL"));
    ASSERT_TRUE(Editor() && Tables());
    if (!Editor()->isMaximized()) {
        Tables()->setGeometry(0, 0, 700, 560);
        Editor()->setGeometry(150, 40, 760, 600);
    }
    QTest::qWait(50);
    form->MDIArea()->setActiveSubWindow(Tables());
    ASSERT_NO_FATAL_FAILURE(DragHandle(Tables()->ui->SplitterBottom, 37));
    form->MDIArea()->setActiveSubWindow(Editor());
    ASSERT_NO_FATAL_FAILURE(DragHandle(Editor()->ui->SplitterBottom, -41));
    QTest::qWait(50);
    const TPanes left = Shown();
    ASSERT_NO_FATAL_FAILURE(Quit());
    const auto stored = [] {
        return std::pair{TConfig::Instance()
                             ->OpenSection("WindowsData\\T_ChildSQL")
                             ->ReadInteger("BottomPanel", -1),
                         TConfig::Instance()
                             ->OpenSection("WindowsData\\T_ChildTables")
                             ->ReadInteger("BottomPanel", -1)};
    };
    const auto storedFirst = stored();
    EXPECT_EQ(storedFirst.first, left.Results);

    for (int restart = 1; restart <= 7; ++restart) {
        SCOPED_TRACE("restart " + std::to_string(restart));
        ASSERT_NO_FATAL_FAILURE(StartAtSize());
        EXPECT_EQ(Shown(), left);
        ASSERT_NO_FATAL_FAILURE(Quit());
        EXPECT_EQ(stored(), storedFirst);
    }
}

INSTANTIATE_TEST_SUITE_P(ChildWindowStates, DesktopPanesOnDisplayTest, ::testing::Values(0, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 2 ? "Maximised" : "Normal";
                         });
} // namespace
