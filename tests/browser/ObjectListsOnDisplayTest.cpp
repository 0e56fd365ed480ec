// The object-list windows shown and painted, offscreen and on a real X server: the list with
// its dimmed rows and pictures, the properties grid, and the left panel's saved width.
#include <gtest/gtest.h>

#include <QTest>

#include "TablesServerFixture.h"
#include "browser/TDimmedRowDelegate.h"
#include "browser/T_ChildConstraints.h"
#include "browser/T_ChildDomains.h"
#include "browser/T_ChildIndexes.h"
#include "childwin/TScriptedPrompt.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/grid/VirtualGrid.h"
#include "core/settings/TConfig.h"
#include "ui_T_ChildBasic.h"

namespace
{

using ObjectListsOnDisplayTest = TablesServerFixture;

// Shows the window, selects its first row as a click would and paints it.
void ShowAndSelectFirst(T_ChildBasic& window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TVirtualGrid* list = window.ui->MainList;
    ASSERT_GT(list->GetRowCount(), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.ui->Grid->GetRowCount() > 0; }));
    EXPECT_FALSE(window.grab().isNull());
}

// The value the properties grid shows beside a name.
QString ShownProperty(T_ChildBasic& window, const QString& name)
{
    const QAbstractItemModel* grid = window.ui->Grid->model();
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->index(row, 0).data().toString() == name)
            return grid->index(row, 1).data().toString();
    return "<no " + name + ">";
}

} // namespace

TEST_P(ObjectListsOnDisplayTest, EachWindowShowsItsListAndTheSelectedProperties)
{
    Exec("CREATE DOMAIN d_amount AS INTEGER");
    std::unique_ptr<T_ChildBasic> windows[] = {
        std::unique_ptr<T_ChildBasic>(T_ChildWin::Create<T_ChildIndexes>(nullptr, &statusBarField)),
        std::unique_ptr<T_ChildBasic>(
            T_ChildWin::Create<T_ChildConstraints>(nullptr, &statusBarField)),
        std::unique_ptr<T_ChildBasic>(
            T_ChildWin::Create<T_ChildDomains>(nullptr, &statusBarField))};
    for (auto& window : windows) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        ShowAndSelectFirst(*window);
        EXPECT_FALSE(window->ui->MainList->header()->isVisible());
        EXPECT_EQ(window->ui->rmTBXPageControl->tabText(0), "General");
        // Of these, only the constraints window has a create dialog.
        EXPECT_EQ(window->actCreate->isVisible(),
                  dynamic_cast<T_ChildConstraints*>(window.get()) != nullptr);
        if (dynamic_cast<T_ChildDomains*>(window.get())) {
            EXPECT_EQ(ShownProperty(*window, "Namespace").toStdString(), prefix);
        }
    }
    EXPECT_TRUE(errors.empty());
}

// A domain over an array type is listed with the others; its base is the array's element type,
// its dimensions in typndims.
TEST_P(ObjectListsOnDisplayTest, APostgreSQLDomainOverAnArrayIsListed)
{
    Exec("CREATE DOMAIN d_amount AS INTEGER");
    Exec("CREATE DOMAIN d_codes AS VARCHAR(5)[]");
    std::unique_ptr<T_ChildBasic> window(
        T_ChildWin::Create<T_ChildDomains>(nullptr, &statusBarField));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TVirtualGrid* list = window->ui->MainList;
    int codes = -1;
    for (int row = 0; row < list->GetRowCount(); ++row)
        if (list->model()->index(row, 0).data().toString() == "d_codes")
            codes = row;
    ASSERT_GE(codes, 0) << "d_codes is not listed";
    EXPECT_EQ(list->GetRowCount(), 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(codes, 0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ui->Grid->GetRowCount() > 0; }));
    EXPECT_EQ(ShownProperty(*window, "Domain name"), "d_codes");
    EXPECT_EQ(ShownProperty(*window, "Base type"), "varchar");
    EXPECT_EQ(ShownProperty(*window, "typndims"), "1");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_P(ObjectListsOnDisplayTest, ASecondCellOfNDimsTheRowsName)
{
    TVirtualGridModel model;
    model.SetColumnCount(2);
    model.SetCells(0, 0, "IX_OK");
    model.SetCells(1, 0, "Y");
    model.SetCells(0, 1, "IX_BROKEN");
    model.SetCells(1, 1, "N");
    EXPECT_FALSE(TDimmedRowDelegate::IsDimmed(model.index(0, 0)));
    EXPECT_TRUE(TDimmedRowDelegate::IsDimmed(model.index(1, 0)));
    EXPECT_FALSE(TDimmedRowDelegate::IsDimmed(model.index(1, 1)));
    model.SetColumnCount(1);
    EXPECT_FALSE(TDimmedRowDelegate::IsDimmed(model.index(1, 0)));
}

TEST_P(ObjectListsOnDisplayTest, TheLeftPanelKeepsItsSavedWidthOfAtLeastTwenty)
{
    {
        std::unique_ptr<T_ChildIndexes> window(
            T_ChildWin::Create<T_ChildIndexes>(nullptr, &statusBarField));
        EXPECT_EQ(window->LeftPanelWidth(), 209);
    }
    // Closing the window wrote its width; a narrower one is raised to 20.
    TConfig::Instance()->OpenSection("WindowsData\\T_ChildIndexes")->WriteInteger("LeftBar", 5);
    std::unique_ptr<T_ChildIndexes> window(
        T_ChildWin::Create<T_ChildIndexes>(nullptr, &statusBarField));
    EXPECT_EQ(window->LeftPanelWidth(), 20);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->ui->PanelLeft->width(), 20);
}

INSTANTIATE_TEST_SUITE_P(Servers, ObjectListsOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL), ServerName);
