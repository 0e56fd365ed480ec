// Where the SQL editor window puts things, as the user sees them: the parameter panel beside
// the results.
#include <QHeaderView>

#include "SQLEditorWindowFixture.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TResultsGrid.h"
#include "editor/T_ParamsPanel.h"
#include "support/TestServers.h"
#include "ui_T_ChildSQL.h"

namespace
{

class SQLEditorLayoutOnDisplay : public SQLEditorWindowFixture
{
  protected:
    // A widget's place in its window.
    static QRect InWindow(const QWidget* widget)
    {
        return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    }
};

} // namespace

TEST_F(SQLEditorLayoutOnDisplay, TheParameterPanelStandsBesideTheResultsAndLeavesThemTheirRows)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    ConnectPostgreSQL(params);
    OpenWindow();
    TResultsGrid* grid = window->ui->DBGrid;
    PutText("select g as id, 'row ' || g as name from generate_series(1, 40) g", 1);
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_TRUE(window->ParamsPanel->isHidden());
    const QRect alone = InWindow(grid);

    PutText("select g as id, 'row ' || g as name from generate_series(1, 40) g where g > :low", 1);
    PressExecute();
    ASSERT_TRUE(window->ParamsPanel->isVisible()) << "Execute asks for the parameter first";
    window->ParamsPanel->SetCell(0, 1, "Integer");
    window->ParamsPanel->SetCell(0, 2, "2");
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(window->GridModel->rowCount(), 38);
    T_ParamsPanel* panel = window->ParamsPanel;
    ASSERT_TRUE(panel->isVisible());
    QApplication::processEvents();
    const QRect beside = InWindow(grid);
    const QRect parameters = InWindow(panel);
    EXPECT_GE(parameters.left(), beside.right()) << "at the right of the grid";
    EXPECT_EQ(parameters.top(), beside.top()) << "not above it";
    EXPECT_GE(parameters.width(), T_ParamsPanel::ShownWidth - 10);
    EXPECT_EQ(beside.height(), alone.height()) << "the grid keeps its height";
    EXPECT_EQ(beside.left(), alone.left());
    // As many whole rows show as before the panel came.
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    const int rowsShown = grid->viewport()->height() / rowHeight;
    EXPECT_GE(rowsShown, 4) << grid->viewport()->height() << " pixels for rows of " << rowHeight;
}
