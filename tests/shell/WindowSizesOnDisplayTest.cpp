// What a user sees of the editor, the data grid and the dialogs on a 1280x800 main window: the
// windows give their text and their grids a fair part of themselves, and dialogs come up in
// the middle of the window they belong to. Run offscreen and on a real X server.
#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include "MainFormFixture.h"
#include "browser/T_ChildTables.h"
#include "childwin/TSynEdit.h"
#include "core/access/Connect.h"
#include "core/access/IBaseConnection.h"
#include "core/grid/VirtualGrid.h"
#include "editor/T_ChildSQL.h"
#include "shell/TDialogPlacement.h"
#include "support/TestServers.h"
#include "ui_T_ChildTables.h"

namespace
{

// A database of its own per platform: the offscreen and the real-display runs of a case may
// run at once.
std::string DatabaseName(const char* test)
{
    return std::string(test) + "_" + QGuiApplication::platformName().toStdString();
}

class WindowSizesOnDisplayTest : public MainFormFixture
{
  protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        TChildFactories::Register(ChildKind::SQL, NewChildSQL);
        TChildFactories::Register(ChildKind::Tables, CreateChildTables);
    }

    void Open(const TConnectParams& server)
    {
        Start();
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ConnectAction = [&] {
            ServerType found = stype::None;
            ASSERT_TRUE(OpenConnection(ctype::Firebird, server.User, server.Password, server.Server,
                                       0, server.Database, found, server.Port));
            auto connection = TDatabaseManager::Instance()->GetConnection();
            connection->Execute("CREATE TABLE sizes (id INTEGER NOT NULL PRIMARY KEY)");
            connection->Execute("INSERT INTO sizes VALUES (1)");
            connection->Commit();
        };
        form->findChild<QAction*>("actConnect")->trigger();
    }

    template <class Window> Window* OpenChild(const char* command)
    {
        form->findChild<QAction*>(command)->trigger();
        QTest::qWait(50);
        const QList<QMdiSubWindow*> children =
            form->MDIArea()->subWindowList(QMdiArea::CreationOrder);
        return children.isEmpty() ? nullptr : qobject_cast<Window*>(children.last());
    }

    static int LinesShown(T_ChildSQL* window)
    {
        return int(window->Editor->SendScintilla(QsciScintilla::SCI_LINESONSCREEN));
    }

    // The editor's text keeps nearly half of the lines its window holds in the editor's own
    // font: the results take at most a third of what is left by the window's own bars. Fonts
    // differ in line height, so a count of lines fixed for one font fails with another.
    static void ExpectTheTextKeepsItsShare(T_ChildSQL* window)
    {
        const int lineHeight =
            int(window->Editor->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0L));
        ASSERT_GT(lineHeight, 0);
        const double windowLines = double(window->widget()->height()) / lineHeight;
        EXPECT_GE(LinesShown(window), int(windowLines * 0.45))
            << window->widget()->height() << " pixels of window, lines of " << lineHeight;
    }
};

} // namespace

TEST_F(WindowSizesOnDisplayTest, TheEditorKeepsItsLinesMaximisedNormalAndAfterABigResult)
{
    QDB_NEED(server, TestServers::NewFirebirdDatabase(DatabaseName("sizes_editor")));
    ASSERT_NO_FATAL_FAILURE(Open(server));
    const int area = form->MDIArea()->viewport()->height();
    auto* maximised = OpenChild<T_ChildSQL>("actSQL");
    ASSERT_TRUE(maximised);
    EXPECT_TRUE(maximised->isMaximized());
    ExpectTheTextKeepsItsShare(maximised);

    maximised->showNormal();
    auto* normal = OpenChild<T_ChildSQL>("actSQL");
    ASSERT_TRUE(normal);
    ASSERT_FALSE(normal->isMaximized());
    EXPECT_GE(normal->height(), area * 2 / 3) << "a good part of the area, not its bare minimum";
    ExpectTheTextKeepsItsShare(normal);
    const int normalLines = LinesShown(normal);

    // A results panel saved taller than a smaller window leaves the editor its lines.
    TConfig::Instance()->OpenSection("WindowsData\\T_ChildSQL")->WriteInteger("BottomPanel", 900);
    auto* afterBigResults = OpenChild<T_ChildSQL>("actSQL");
    ASSERT_TRUE(afterBigResults);
    ExpectTheTextKeepsItsShare(afterBigResults);
    EXPECT_GE(LinesShown(afterBigResults), normalLines - 1);
}

TEST_F(WindowSizesOnDisplayTest, TheDataGridTakesHalfTheTablesWindowAtEverySize)
{
    QDB_NEED(server, TestServers::NewFirebirdDatabase(DatabaseName("sizes_tables")));
    ASSERT_NO_FATAL_FAILURE(Open(server));
    auto* tables = OpenChild<T_ChildTables>("actTables");
    ASSERT_TRUE(tables);
    const auto gridShare = [tables] {
        return double(tables->ui->PanelBottom->height()) / tables->widget()->height();
    };
    EXPECT_TRUE(tables->isMaximized());
    EXPECT_GE(gridShare(), 0.5);
    tables->showNormal();
    QTest::qWait(50);
    EXPECT_GE(gridShare(), 0.45) << "the window's own bars take part of it";
    tables->resize(tables->width(), tables->height() - 100);
    QTest::qWait(50);
    EXPECT_GE(gridShare(), 0.45);
    EXPECT_GE(tables->ui->DBGrid->height(), tables->ui->PanelBottom->height() - 2);
}

TEST_F(WindowSizesOnDisplayTest, DialogsComeUpInTheMiddleOfTheirWindow)
{
    TDialogPlacement placement;
    qApp->installEventFilter(&placement);
    const auto centreOf = [](const QWidget& widget) { return widget.frameGeometry().center(); };
    // Within a title bar: the toolkit allows for the frame the window manager adds.
    const auto near = [](QPoint a, QPoint b) { return (a - b).manhattanLength() <= 60; };

    QWidget hiddenOwner;
    QDialog beforeTheOwnerShows(&hiddenOwner);
    beforeTheOwnerShows.resize(400, 200);
    beforeTheOwnerShows.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&beforeTheOwnerShows));
    const QPoint screenMiddle = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_TRUE(near(centreOf(beforeTheOwnerShows), screenMiddle))
        << centreOf(beforeTheOwnerShows).x() << "," << centreOf(beforeTheOwnerShows).y();

    QWidget owner;
    owner.setGeometry(100, 100, 800, 500);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QDialog onTheOwner(&owner);
    onTheOwner.resize(300, 150);
    onTheOwner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&onTheOwner));
    EXPECT_TRUE(near(centreOf(onTheOwner), centreOf(owner)))
        << centreOf(onTheOwner).x() << "," << centreOf(onTheOwner).y() << " owner "
        << centreOf(owner).x() << "," << centreOf(owner).y();
    qApp->removeEventFilter(&placement);
}
