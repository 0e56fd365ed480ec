/*
 * Sizes each grid row to fit its text plus the row line, and lets the grid that owns the delegate
 * restyle each cell just before it is drawn.
 */
#include "core/grid/TGridCellDelegate.h"

#include <algorithm>

#include "core/grid/VirtualGrid.h"

QSize TGridCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A 16-pixel hint with a 14-pixel font gives 16 + 2 = 18 pixels.
    size.setHeight(std::max(size.height(), option.fontMetrics.height()) + RowLineRoom);
    return size;
}

void TGridCellDelegate::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The handler gets the row by its column-0 index and the column as a number.
    if (const auto* grid = qobject_cast<const TVirtualGrid*>(parent()); grid && grid->OnPaintText)
        grid->OnPaintText(index.siblingAtColumn(0), index.column(), *option);
}
