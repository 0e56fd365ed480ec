/*
 * A wrapping layout over a list of layout items it owns. addItem and InsertWidget fill the list,
 * and the destructor deletes each item. Arrange does the wrapping both to place the items
 * (setGeometry) and to measure them (heightForWidth). Because height depends on width,
 * hasHeightForWidth is true, while sizeHint puts everything on one row.
 */
#include "browser/TFlowLayout.h"

#include <algorithm>

#include <QWidget>
#include <QWidgetItem>

TFlowLayout::TFlowLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

TFlowLayout::~TFlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

void TFlowLayout::InsertWidget(int position, QWidget* widget)
{
    addChildWidget(widget);
    // An out-of-range position is clamped, so -1 puts the widget first and a large one puts it
    // last.
    items_.insert(std::clamp(position, 0, int(items_.size())), new QWidgetItem(widget));
    invalidate();
}

int TFlowLayout::count() const
{
    return int(items_.size());
}

QLayoutItem* TFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations TFlowLayout::expandingDirections() const
{
    // No direction expands, so items keep their hinted sizes.
    return {};
}

bool TFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TFlowLayout::heightForWidth(int width) const
{
    return Arrange(QRect(0, 0, width, 0), false);
}

QSize TFlowLayout::minimumSize() const
{
    QSize least;
    // The least size is the widest and tallest single item, since wrapping can give each item a
    // row of its own.
    for (const QLayoutItem* item : items_)
        least = least.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return least + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// One row holding everything.
QSize TFlowLayout::sizeHint() const
{
    QSize row;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        row = QSize(row.width() + size.width() + (row.width() > 0 ? spacing() : 0),
                    std::max(row.height(), size.height()));
    }
    const QMargins margins = contentsMargins();
    return row + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void TFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int TFlowLayout::Arrange(const QRect& rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // A row wraps only when it already holds an item, so an item wider than the area stands
        // alone and is cut to the width. For example, with width 100, items of width 60 and 50 go
        // on two rows.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + spacing();
            rowHeight = 0;
        }
        if (place)
            item->setGeometry(
                QRect(QPoint(x, y), QSize(std::min(size.width(), area.width()), size.height())));
        x += size.width() + spacing();
        rowHeight = std::max(rowHeight, size.height());
    }
    const QMargins margins = contentsMargins();
    // The height runs from the rectangle's top to the last row's bottom, plus the bottom margin;
    // the top margin is already in y.
    return y + rowHeight - rect.y() + margins.bottom();
}
