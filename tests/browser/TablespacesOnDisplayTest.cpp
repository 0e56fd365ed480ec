// The tablespaces window and its two dialogs on PostgreSQL, shown and painted offscreen and on
// a real X server.
#include <gtest/gtest.h>

#include <QTest>

#include "SavePicture.h"
#include "TRunnerScope.h"
#include "TablesServerFixture.h"
#include "browser/T_ChildTablespaces.h"
#include "browser/T_dlgTablespace.h"
#include "browser/T_dlgTablespaceDrop.h"
#include "core/grid/VirtualGrid.h"
#include "ui_T_ChildBasic.h"

namespace
{

using TablespacesOnDisplayTest = TablesServerFixture;

// Shows the dialog as the modal loop would, paints it and closes it.
int ShowOnce(QDialog& dialog)
{
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_FALSE(dialog.grab().isNull());
    SavePicture(dialog, dialog.windowTitle());
    return int(QDialog::Rejected);
}

} // namespace

TEST_P(TablespacesOnDisplayTest, TheWindowAndItsDialogsShowThePostgresFields)
{
    std::unique_ptr<T_ChildTablespaces> window(
        T_ChildWin::Create<T_ChildTablespaces>(nullptr, &statusBarField));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TVirtualGrid* list = window->ui->MainList;
    ASSERT_GE(list->GetRowCount(), 2); // pg_default and pg_global
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ui->Grid->GetRowCount() > 0; }));
    EXPECT_EQ(window->ui->rmTBXPageControl->count(), 1);
    EXPECT_TRUE(window->actCreate->isVisible());
    EXPECT_TRUE(window->actRename->isVisible());
    SavePicture(*window, "Tablespaces-PostgreSQL");
    std::vector<QString> shown;
    {
        TRunnerScope runner([&](QDialog& dialog) {
            shown.push_back(dialog.windowTitle());
            return ShowOnce(dialog);
        });
        window->actCreate->trigger();
        // The list was read again after the dialog: the drop needs its row chosen anew.
        list->SetIndex(0);
        window->actDrop->trigger();
    }
    EXPECT_EQ(shown, (std::vector<QString>{"Tablespace properties", "Drop tablespace"}));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Servers, TablespacesOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL), ServerName);
