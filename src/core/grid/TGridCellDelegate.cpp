#include "core/grid/TGridCellDelegate.h"

#include <algorithm>

QSize TGridCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), option.fontMetrics.height()) + RowLineRoom);
    return size;
}
