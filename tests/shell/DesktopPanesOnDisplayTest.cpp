// The desktop comes back as it was left, to the pixel, however often the program restarts: the
// SQL editor's results, the tables window's data grid and the objects window's log and list keep
// the sizes the user dragged them to, the windows maximised (though the main window reaches its
// size only after they are reopened, as a window manager gives it) or in their normal state.

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTest>
#include <QToolBar>

#include "ShownMainFormFixture.h"
#include "ShownTables.h"
#include "browser/T_ChildObjects.h"
#include "editor/T_ChildSQL.h"
#include "support/ScreenClick.h"
#include "ui_T_ChildObjects.h"
#include "ui_T_ChildSQL.h"

namespace
{
// What the user sees of the three windows' panes and places.
struct TPanes {
    QRect Editor;
    QRect Tables;
    QRect Objects;
    int Results = 0;
    int DataGrid = 0;
    int TablesList = 0;
    int ObjectsLog = 0;
    int ObjectsList = 0;
    bool operator==(const TPanes&) const = default;
};

void PrintTo(const TPanes& panes, std::ostream* out)
{
    const auto rect = [](const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
               std::to_string(r.width()) + "x" + std::to_string(r.height());
    };
    *out << "editor " << rect(panes.Editor) << " results " << panes.Results << ", tables "
         << rect(panes.Tables) << " data grid " << panes.DataGrid << " list " << panes.TablesList
         << ", objects " << rect(panes.Objects) << " log " << panes.ObjectsLog << " list "
         << panes.ObjectsList;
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
        TChildFactories::Register(ChildKind::Objects, CreateChildObjects);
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
        ASSERT_TRUE(QTest::qWaitFor([&] { return Windows().size() == 3; }));
        form->resize(MainSize);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == MainSize; }));
        QTest::qWait(100);
    }

    T_ChildTables* Tables() const { return qobject_cast<T_ChildTables*>(Windows().value(0)); }
    T_ChildObjects* Objects() const { return qobject_cast<T_ChildObjects*>(Windows().value(1)); }
    T_ChildSQL* Editor() const { return qobject_cast<T_ChildSQL*>(Windows().value(2)); }

    // Each window as it shows when active (a maximised one maximised, the others behind it),
    // the editor active last as it was left.
    TPanes Shown() const
    {
        T_ChildSQL* editor = Editor();
        T_ChildTables* tables = Tables();
        T_ChildObjects* objects = Objects();
        if (!editor || !tables || !objects)
            return {};
        TPanes panes;
        form->MDIArea()->setActiveSubWindow(tables);
        QTest::qWait(50);
        panes.Tables = tables->geometry();
        panes.DataGrid = tables->ui->PanelBottom->height();
        panes.TablesList = tables->ui->PanelLeft->width();
        form->MDIArea()->setActiveSubWindow(objects);
        QTest::qWait(50);
        panes.Objects = objects->geometry();
        panes.ObjectsLog = objects->ui->PanelBottom->height();
        panes.ObjectsList = objects->ui->PanelLeft->width();
        form->MDIArea()->setActiveSubWindow(editor);
        QTest::qWait(50);
        panes.Editor = editor->geometry();
        panes.Results = editor->ui->NotebookBottom->height();
        return panes;
    }

    // Drags the handle between a splitter's two panes by the mouse, by so many pixels.
    static void DragHandle(QSplitter* splitter, QPoint by)
    {
        QWidget* handle = splitter->handle(1);
        QWidget* onto = by.x() + by.y() < 0 ? splitter->widget(0) : splitter->widget(1);
        const QPoint from = handle->rect().center();
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Drag(
            handle, from, onto, onto->mapFromGlobal(handle->mapToGlobal(from)) + by));
    }

    const QSize MainSize{1024, 768};
};

TEST_P(DesktopPanesOnDisplayTest, SevenRestartsBringThePanesBackToThePixel)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    ConnectOnOk(ctype::PostgreSQL, pg);
    ASSERT_NO_FATAL_FAILURE(StartShown(MainSize));
    ASSERT_TRUE(ShownTables::OpenFromToolBar(*form));
    auto* bar = form->findChild<QToolBar*>("StandardToolBar");
    ScreenClick::ClickButtonOf(bar, form->findChild<QAction*>("actObjects"));
    ScreenClick::ClickButtonOf(bar, form->findChild<QAction*>("actSQL"));
    ASSERT_TRUE(Editor() && Tables() && Objects());
    if (!Editor()->isMaximized()) {
        Tables()->setGeometry(0, 0, 700, 560);
        Objects()->setGeometry(70, 20, 730, 590);
        Editor()->setGeometry(150, 40, 760, 600);
    }
    QTest::qWait(50);
    form->MDIArea()->setActiveSubWindow(Tables());
    ASSERT_NO_FATAL_FAILURE(DragHandle(Tables()->ui->SplitterBottom, {0, 37}));
    form->MDIArea()->setActiveSubWindow(Objects());
    QTest::qWait(50);
    ASSERT_NO_FATAL_FAILURE(DragHandle(Objects()->SplitterBottom, {0, -213}));
    ASSERT_NO_FATAL_FAILURE(DragHandle(Objects()->SplitterLeft, {291, 0}));
    form->MDIArea()->setActiveSubWindow(Editor());
    ASSERT_NO_FATAL_FAILURE(DragHandle(Editor()->ui->SplitterBottom, {0, -41}));
    QTest::qWait(50);
    const TPanes left = Shown();
    ASSERT_NO_FATAL_FAILURE(Quit());
    const auto stored = [] {
        const auto value = [](const char* window, const char* name) {
            return TConfig::Instance()
                ->OpenSection(AnsiString("WindowsData\\") + window)
                ->ReadInteger(name, -1);
        };
        return std::vector{
            value("T_ChildSQL", "BottomPanel"), value("T_ChildTables", "BottomPanel"),
            value("T_ChildObjects", "BottomPanel"), value("T_ChildObjects", "LeftBar")};
    };
    const auto storedFirst = stored();
    EXPECT_EQ(storedFirst[0], left.Results);
    EXPECT_EQ(storedFirst[2], left.ObjectsLog);
    EXPECT_EQ(storedFirst[3], left.ObjectsList);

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
