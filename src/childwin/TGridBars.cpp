/*
 * Connects a grid's filter and search bars to its TDataGridProxy and drives the grid's stretch,
 * reset, search and counting. The filter bar's text feeds the proxy's filter. Clearing or
 * resetting the bar therefore clears the filter through the same textChanged path.
 */
#include "childwin/TGridBars.h"

#include <algorithm>

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include "childwin/TDataGridProxy.h"
#include "core/TScopeExit.h"
#include "core/access/IBaseQuery.h"
#include "core/data/TDataSet.h"

TGridBars::TGridBars(QTableView& grid, TDataGridProxy& view, QLineEdit& filterBar,
                     QLineEdit& searchBar)
    : grid_(grid), view_(view), filterBar_(filterBar), searchBar_(searchBar)
{
    // Keys typed on while the rest of the result is read for the filter reach the bar after it.
    QObject::connect(&filterBar_, &QLineEdit::textChanged, &view_,
                     [this](const QString& text) { view_.SetFilterText(text, &filterBar_); });
    QObject::connect(&searchBar_, &QLineEdit::textChanged, &grid_,
                     [this](const QString& text) { Search(text); });
}

void TGridBars::Stretch()
{
    const int columns = view_.columnCount();
    if (columns == 0)
        return;
    // Columns are never narrower than 20 pixels. A 300-pixel viewport with 4 columns gives 75
    // each; with 50 columns it gives 20, not 6.
    const int width = std::max(grid_.viewport()->width() / columns, 20);
    for (int column = 0; column < columns; ++column)
        grid_.setColumnWidth(column, width);
}

void TGridBars::ShowFilterBar(bool shown)
{
    filterBar_.setVisible(shown);
    // Clearing emits textChanged, which removes the proxy's filter.
    if (!shown)
        filterBar_.clear();
}

void TGridBars::ShowSearchBar(bool shown)
{
    searchBar_.setVisible(shown);
}

void TGridBars::Reset()
{
    filterBar_.clear();
    view_.SetFilterText(QString());
    // Sorting by -1 returns the rows to the model's order, and a -1 indicator removes the header's
    // arrow.
    view_.sort(-1);
    grid_.horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void TGridBars::Search(const QString& text)
{
    if (text.isEmpty())
        return;
    // The scan goes row by row, then across columns, so the first match in reading order wins.
    for (int row = 0; row < view_.rowCount(); ++row)
        for (int column = 0; column < view_.columnCount(); ++column) {
            const QModelIndex cell = view_.index(row, column);
            if (cell.data().toString().startsWith(text, Qt::CaseInsensitive)) {
                grid_.setCurrentIndex(cell);
                return;
            }
        }
}

std::optional<int> TGridBars::RealRowsCount(IBaseQuery& query)
{
    if (!view_.ReadWholeResult())
        return std::nullopt;
    const int count = CountRows(query);
    GoToLastRow();
    return count;
}

void TGridBars::GoToLastRow()
{
    const int rows = view_.rowCount();
    if (rows == 0)
        return;
    // The current column is kept. With no current cell the column is -1, and column 0 is used
    // instead.
    const QModelIndex last = view_.index(rows - 1, std::max(grid_.currentIndex().column(), 0));
    grid_.setCurrentIndex(last);
    grid_.scrollTo(last);
}

int TGridBars::CountRows(IBaseQuery& query)
{
    query.DisableControls();
    // Controls are re-enabled even when a step through the query throws.
    const TScopeExit enabling([&query] { query.EnableControls(); });
    int count = 0;
    for (query.First(); !query.Eof(); query.Next())
        ++count;
    return count;
}
