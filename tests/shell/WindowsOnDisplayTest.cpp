// Every kind of window opened, used and closed as a user would, with each step painted. The
// test command runs these cases offscreen and again on a real X server, where a paint fault
// (a painter left active, a paint nested in a paint) crashes the program or makes Qt warn; the
// test program turns those warnings into failures.

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include "MainFormFixture.h"
#include "browser/TModalRunner.h"
#include "browser/T_ChildObjects.h"
#include "browser/T_ChildTables.h"
#include "browser/T_dlgAddColumn.h"
#include "browser/T_dlgSQLPreview.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TSynEdit.h"
#include "core/access/Connect.h"
#include "core/access/IBaseConnection.h"
#include "core/grid/VirtualGrid.h"
#include "core/ui/T_ConnectForm.h"
#include "editor/T_ChildSQL.h"
#include "support/ScreenClick.h"
#include "support/TestServers.h"
#include "ui_T_ChildObjects.h"
#include "ui_T_ChildTables.h"

namespace
{
// A table of this file's own on the shared servers, one per platform: the offscreen and the
// real-display runs of a case may run at once.
AnsiString TableName()
{
    return "qdb_on_display_" + QGuiApplication::platformName().toStdString();
}

class WindowsOnDisplayTest : public MainFormFixture
{
  protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        TChildFactories::Register(ChildKind::SQL, NewChildSQL);
        TChildFactories::Register(ChildKind::Tables, CreateChildTables);
        TChildFactories::Register(ChildKind::Objects, CreateChildObjects);
    }
    void TearDown() override
    {
        TModalRunner::SetRunner({});
        MainFormFixture::TearDown();
    }

    // Lets the window system show and paint what changed, as the event loop of the program
    // would between two user actions.
    static void Paint(QWidget* window)
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->update();
        QTest::qWait(80);
    }

    void Connect(ConnectionType type, const TConnectParams& server)
    {
        ServerType found = stype::None;
        ASSERT_TRUE(OpenConnection(type, server.User, server.Password, server.Server, 0,
                                   server.Database, found, server.Port));
        auto connection = TDatabaseManager::Instance()->GetConnection();
        if (type == ctype::PostgreSQL)
            connection->Execute("DROP TABLE IF EXISTS " + Table);
        connection->Execute(AnsiString("CREATE TABLE ") + Table +
                            " (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(20))");
        connection->Execute(AnsiString("INSERT INTO ") + Table + " VALUES (1, 'one')");
        connection->Execute(AnsiString("INSERT INTO ") + Table + " VALUES (2, 'two')");
        if (connection->InTransaction())
            connection->Commit();
    }
    const AnsiString Table = TableName();

    // Opens a window with its button on the standard tool bar; the new window takes the
    // keyboard, whichever control had it before.
    QWidget* OpenChild(const char* command)
    {
        QAction* action = form->findChild<QAction*>(command);
        EXPECT_TRUE(action->isEnabled()) << command;
        ScreenClick::ClickButtonOf(form->findChild<QToolBar*>("StandardToolBar"), action);
        const QList<QMdiSubWindow*> children =
            form->MDIArea()->subWindowList(QMdiArea::CreationOrder);
        if (children.isEmpty())
            return nullptr;
        QWidget* keyboard = QApplication::focusWidget();
        EXPECT_TRUE(keyboard && children.last()->isAncestorOf(keyboard))
            << command << ": the keyboard is with "
            << (keyboard ? ScreenClick::NameOf(keyboard).toStdString() : "no control");
        return children.last();
    }

    void ShowConnectDialog()
    {
        T_ConnectForm dialog(nullptr);
        dialog.show();
        Paint(&dialog);
        dialog.reject();
    }

    void RunSelectInTheEditor()
    {
        auto* editor = qobject_cast<T_ChildSQL*>(OpenChild("actSQL"));
        ASSERT_TRUE(editor);
        Paint(form.get());
        const QString statement =
            QString::fromStdString("select id, name from " + Table + " order by id");
        ASSERT_EQ(QApplication::focusWidget(), editor->Editor);
        QTest::keyClicks(QApplication::focusWidget(), statement);
        Paint(form.get());
        EXPECT_EQ(editor->Editor->text(), statement);
        QTest::keyClick(editor->Editor, Qt::Key_E, Qt::ControlModifier);
        Paint(form.get());
        ASSERT_TRUE(editor->GridModel);
        EXPECT_EQ(editor->GridModel->rowCount(), 2);
        auto* grid = editor->findChild<QTableView*>();
        ASSERT_TRUE(grid);
        EXPECT_TRUE(grid->isVisible());
    }

    void EditInTheDataGrid()
    {
        auto* tables = qobject_cast<T_ChildTables*>(OpenChild("actTables"));
        ASSERT_TRUE(tables);
        Paint(form.get());
        TVirtualGrid* list = tables->ui->TablesList;
        int row = 0;
        while (row < list->GetRowCount() &&
               QString::fromStdString(list->GetCells(0, row))
                   .compare(QString::fromStdString(Table), Qt::CaseInsensitive))
            ++row;
        ASSERT_LT(row, list->GetRowCount()) << "the fixture table is listed";
        list->SetIndex(row);
        Paint(form.get());
        QAbstractItemModel* data = tables->ui->DBGrid->model();
        ASSERT_EQ(data->rowCount(), 2);
        ASSERT_TRUE(data->setData(data->index(0, 1), "uno", Qt::EditRole));
        Paint(form.get());
        tables->actApplyUpdates->trigger();
        Paint(form.get());
        EXPECT_EQ(data->index(0, 1).data().toString(), "uno");
    }

    // The stored objects window opens with the keyboard in its list, not in its (empty)
    // source editor, where the user's keys would start an edit of no object.
    void PickFromTheObjectsList()
    {
        auto* objects = qobject_cast<T_ChildObjects*>(OpenChild("actObjects"));
        ASSERT_TRUE(objects);
        Paint(form.get());
        EXPECT_EQ(QApplication::focusWidget(), objects->ui->ObjectsList)
            << ScreenClick::NameOf(QApplication::focusWidget()).toStdString();
        EXPECT_FALSE(objects->SynEdit->isModified());
    }

    void PreviewAColumn(TManagedConnection* connection)
    {
        bool previewShown = false;
        TModalRunner::SetRunner([&](QDialog& shown) {
            auto* preview = dynamic_cast<T_dlgSQLPreview*>(&shown);
            if (!preview)
                return int(QDialog::Rejected);
            preview->show();
            Paint(preview);
            previewShown = preview->EditorText().find("ALTER TABLE") != AnsiString::npos;
            return int(QDialog::Rejected);
        });
        T_dlgAddColumn dialog(form.get(), Table, connection);
        dialog.show();
        Paint(&dialog);
        dialog.findChild<QLineEdit*>("edtColumnName")->setText("extra");
        dialog.findChild<QPushButton*>("btnPreview")->click();
        EXPECT_TRUE(previewShown);
        dialog.reject();
    }

    void Walk(ConnectionType type, const TConnectParams& server)
    {
        ASSERT_NO_FATAL_FAILURE(ShowConnectDialog());
        Start();
        form->resize(1280, 800);
        form->show();
        QApplication::setActiveWindow(form.get());
        Paint(form.get());
        ConnectAction = [&] { Connect(type, server); };
        form->findChild<QAction*>("actConnect")->trigger();
        ASSERT_FALSE(HasFatalFailure());
        Paint(form.get());
        ASSERT_NO_FATAL_FAILURE(RunSelectInTheEditor());
        ASSERT_NO_FATAL_FAILURE(EditInTheDataGrid());
        ASSERT_NO_FATAL_FAILURE(PickFromTheObjectsList());
        ASSERT_NO_FATAL_FAILURE(PreviewAColumn(TDatabaseManager::Instance()->GetCurrent()));
        form->findChild<QAction*>("WindowCloseAllAct")->trigger();
        Paint(form.get());
        EXPECT_TRUE(form->MDIArea()->subWindowList().isEmpty());
        form->close();
        QApplication::processEvents();
    }
};
} // namespace

TEST_F(WindowsOnDisplayTest, EveryWindowOnTheFirebirdDemoKind)
{
    QDB_NEED(server, TestServers::NewFirebirdDatabase(TableName()));
    Walk(ctype::Firebird, server);
}

TEST_F(WindowsOnDisplayTest, EveryWindowOnPostgreSQL)
{
    QDB_NEED(server, TestServers::PostgreSQL());
    Walk(ctype::PostgreSQL, server);
}
