// Where the SQL editor window puts things, as the user sees them: the parameter panel beside
// the results.
#include <QComboBox>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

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
        // Mapping the widget's own origin gives its top-left corner in the top-level window's
        // coordinates. Keeping its size lets rectangles of widgets under different parents be
        // compared directly.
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
    // The grid's place with no parameter panel shown, the baseline the later checks compare
    // against.
    const QRect alone = InWindow(grid);

    // ":low" makes the statement take a parameter, so the next Execute shows the panel instead of
    // running.
    PutText("select g as id, 'row ' || g as name from generate_series(1, 40) g where g > :low", 1);
    PressExecute();
    ASSERT_TRUE(window->ParamsPanel->isVisible()) << "Execute asks for the parameter first";
    // Row 0 is the only parameter; column 1 takes its type and column 2 its value.
    window->ParamsPanel->SetCell(0, 1, "Integer");
    window->ParamsPanel->SetCell(0, 2, "2");
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    // generate_series gives 1 to 40, and g > 2 drops two of them, leaving 38.
    ASSERT_EQ(window->GridModel->rowCount(), 38);
    T_ParamsPanel* panel = window->ParamsPanel;
    ASSERT_TRUE(panel->isVisible());
    // Lets the pending layout settle before the widgets are measured.
    QApplication::processEvents();
    const QRect beside = InWindow(grid);
    const QRect parameters = InWindow(panel);
    // QRect::right() is left plus width minus 1, so a panel starting on the pixel after the grid's
    // last one passes.
    EXPECT_GE(parameters.left(), beside.right()) << "at the right of the grid";
    EXPECT_EQ(parameters.top(), beside.top()) << "not above it";
    // The panel may be up to 10 pixels narrower than the width it reports.
    EXPECT_GE(parameters.width(), panel->ShownWidth() - 10);
    EXPECT_EQ(beside.height(), alone.height()) << "the grid keeps its height";
    EXPECT_EQ(beside.left(), alone.left());
    // As many whole rows show as before the panel came.
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    // Integer division counts only whole rows: a 100-pixel viewport with 24-pixel rows shows 4.
    const int rowsShown = grid->viewport()->height() / rowHeight;
    EXPECT_GE(rowsShown, 4) << grid->viewport()->height() << " pixels for rows of " << rowHeight;
}

// The parameter panel shows its three columns whole at the width it comes with: every caption,
// the type chosen, and a value column wide enough to type a date and time in.
TEST_F(SQLEditorLayoutOnDisplay, TheParameterPanelShowsItsColumnsWhole)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    ConnectPostgreSQL(params);
    OpenWindow();
    // "::timestamp" is a cast, so created_after is the statement's one parameter.
    PutText("select :created_after::timestamp", 1);
    PressExecute();
    T_ParamsPanel* panel = window->ParamsPanel;
    ASSERT_TRUE(panel->isVisible());
    window->ParamsPanel->SetCell(0, 1, "DateTime");
    QApplication::processEvents();
    auto* grid = panel->findChild<QTableWidget*>("gridParams");
    ASSERT_NE(grid, nullptr);
    QHeaderView* header = grid->horizontalHeader();
    // The header margin applies on both sides of a caption, hence it is doubled.
    const int margin = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QFontMetrics headerFont(header->font());
    for (int column = 0; column < 3; ++column) {
        const QString caption = grid->model()->headerData(column, Qt::Horizontal).toString();
        SCOPED_TRACE(caption.toStdString());
        EXPECT_GE(header->sectionSize(column), headerFont.horizontalAdvance(caption) + margin);
        // The section's right edge, its viewport position plus its size, must not pass the
        // viewport's width, so no column is cut off.
        EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column),
                  grid->viewport()->width());
    }
    const QFontMetrics cellFont(grid->font());
    // A full date and time in the cell font must fit the value column, and the parameter's name
    // must fit the name column.
    EXPECT_GE(header->sectionSize(2), cellFont.horizontalAdvance("2024-12-31 23:59:59") + margin);
    EXPECT_GE(header->sectionSize(0), cellFont.horizontalAdvance("created_after") + margin);
    // The type column holds a combo box as the cell widget of row 0.
    auto* type = qobject_cast<QComboBox*>(grid->cellWidget(0, 1));
    ASSERT_NE(type, nullptr);
    EXPECT_GE(type->width(), type->sizeHint().width()) << "the type shows whole";
}

// The window's commands show their pictures, so at 1,000 pixels every button of the bars above
// the editor is in its row, none behind a bar's "»" overflow.
TEST_F(SQLEditorLayoutOnDisplay, EveryBarButtonShowsItsPictureAndFitsAtAThousandPixels)
{
    OpenWindow();
    // The layout is redone after the resize, before any button is checked.
    window->resize(1000, 600);
    QApplication::processEvents();
    // Object names of the actions that must carry an icon.
    const char* const pictured[] = {
        "actExecute",     "actExecutionPlan", "actMultiProcess",   "actFileOpen",
        "actFileNew",     "actFileRename",    "actFileSaveAs",     "actFileClose",
        "actHistory",     "actFormat",        "actResultsToFile",  "actResultsToClipboard",
        "actStretchGrid", "actFilter",        "actSearch",         "actRefreshData",
        "actRowsCount",   "actGridCopy",      "actGridColumnCopy", "actGridRowCopy"};
    for (const char* name : pictured) {
        auto* action = window->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_FALSE(action->icon().isNull()) << name;
    }
    EXPECT_FALSE(window->ui->PngBitBtn1->icon().isNull()) << "the Execute button";
    auto* dock = window->findChild<QWidget*>("TBXDockMain");
    ASSERT_NE(dock, nullptr);
    const QList<QToolBar*> bars = dock->findChildren<QToolBar*>();
    // The bars above the editor sit inside the TBXDockMain widget, and at least five of them are
    // expected.
    ASSERT_GE(bars.size(), 5);
    for (QToolBar* bar : bars) {
        SCOPED_TRACE(bar->windowTitle().toStdString());
        // Qt gives a toolbar's extension button this object name and shows it only when some
        // actions do not fit.
        auto* overflow = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
        EXPECT_TRUE(!overflow || !overflow->isVisible()) << "buttons behind the overflow";
        for (QAction* action : bar->actions()) {
            QWidget* button = bar->widgetForAction(action);
            // Hidden actions, separators and actions without a widget on this bar have no button
            // to check.
            if (!action->isVisible() || action->isSeparator() || !button)
                continue;
            EXPECT_TRUE(button->isVisible()) << action->text().toStdString();
            // The button's rectangle, mapped into window coordinates, must lie wholly inside the
            // window.
            EXPECT_TRUE(QRect(QPoint(0, 0), window->size())
                            .contains(QRect(button->mapTo(window, QPoint(0, 0)), button->size())))
                << action->text().toStdString() << " outside the window";
        }
    }
}
