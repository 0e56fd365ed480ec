#pragma once

#include <QStyledItemDelegate>

// Draws the cells of the program's grids. A grid paints a line along the bottom of every row,
// so each row is made that line and a pixel taller than its text and picture: descenders and
// underscores stay clear of the line ("customer_email_key" does not read as blanks). The grid
// it draws for may change a cell's font and colours (TVirtualGrid::OnPaintText).
class TGridCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The line along a row's bottom and the pixel above it.
    static constexpr int RowLineRoom = 2;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
