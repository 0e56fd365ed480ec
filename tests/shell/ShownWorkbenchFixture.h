#pragma once

#include <optional>

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <QToolBar>

#include "ShownMainFormFixture.h"
#include "ShownTables.h"
#include "browser/T_ChildTables.h"
#include "childwin/TDataSetTableModel.h"
#include "core/grid/VirtualGrid.h"
#include "core/settings/ConnectionKinds.h"
#include "editor/T_ChildSQL.h"
#include "ui_T_ChildTables.h"

// The program on a Firebird database holding a table of a few rows (a NULL among them), its
// tables window on that table and a SQL editor open side by side, as a user has them.
class ShownWorkbenchFixture : public ShownMainFormFixture
{
  protected:
    void SetUp() override
    {
        ShownMainFormFixture::SetUp();
        TChildFactories::Register(ChildKind::Tables, CreateChildTables);
        TChildFactories::Register(ChildKind::SQL, NewChildSQL);
    }

    // Skips the case where no Firebird engine is at hand.
    void OpenWorkbench(const char* name)
    {
        firebird = TestServers::NewFirebirdDatabase(OnThisPlatform(name).toStdString());
        if (!firebird)
            GTEST_SKIP() << "no Firebird";
        ConnectOnOk(ctype::Firebird, *firebird);
        ASSERT_NO_FATAL_FAILURE(StartShown(QSize(1280, 800)));
        const auto connection = TDatabaseManager::Instance()->GetConnection();
        for (const char* statement :
             {"CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
              "NOTE VARCHAR(60))",
              "INSERT INTO ITEMS VALUES (1, 'Ärger & Söhne', NULL)",
              "INSERT INTO ITEMS VALUES (2, 'Brandt', 'second row')"})
            connection->Execute(statement);
        if (connection->InTransaction())
            connection->Commit();
        tables = ShownTables::OpenFromToolBar(*form);
        ASSERT_TRUE(tables);
        ShownTables::Refresh(tables);
        TVirtualGrid* list = tables->ui->TablesList;
        for (int row = 0; row < list->GetRowCount(); ++row)
            if (list->GetCells(0, row) == "ITEMS")
                list->SetIndex(row);
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return tables->ui->DBGrid->model()->rowCount() == 2; }));
        ScreenClick::ClickButtonOf(form->findChild<QToolBar*>("StandardToolBar"),
                                   form->findChild<QAction*>("actSQL"));
        editor = qobject_cast<T_ChildSQL*>(
            form->MDIArea()->subWindowList(QMdiArea::CreationOrder).last());
        ASSERT_TRUE(editor);
        // Side by side, each wide enough for its bars.
        const QSize area = form->MDIArea()->viewport()->size();
        tables->setGeometry(0, 0, area.width() / 2, area.height());
        editor->setGeometry(area.width() / 2, 0, area.width() - area.width() / 2, area.height());
        QApplication::processEvents();
    }

    // Types the statement into the SQL editor, which holds the keyboard, and runs it with
    // Ctrl+E; the main window holds the keyboard again after it, as a window manager gives it
    // back to the window once a box that came meanwhile goes.
    void RunInEditor(const QString& statement, int rows)
    {
        QTest::keyClicks(QApplication::focusWidget(), statement);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return editor->GridModel->rowCount() == rows && !QApplication::activeModalWidget();
        }));
        QApplication::processEvents();
        if (QApplication::activeWindow() != form.get())
            QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QApplication::focusWidget());
    }

    std::optional<TConnectParams> firebird;
    T_ChildTables* tables = nullptr;
    T_ChildSQL* editor = nullptr;
};
