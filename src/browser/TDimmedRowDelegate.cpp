/*
 * Decides cell by cell whether to dim it, and when it does, turns the text silver after the base
 * delegate has set up the style.
 */
#include "browser/TDimmedRowDelegate.h"

bool TDimmedRowDelegate::IsDimmed(const QModelIndex& index)
{
    return index.column() == 0 && index.model()->columnCount(index.parent()) >= 2 &&
           index.siblingAtColumn(1).data().toString() == "N";
}

void TDimmedRowDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const
{
    TGridCellDelegate::initStyleOption(option, index);
    if (IsDimmed(index))
        Dim(*option);
}

void TDimmedRowDelegate::Dim(QStyleOptionViewItem& option)
{
    option.palette.setColor(QPalette::Text, QColor(0xC0, 0xC0, 0xC0));
}
