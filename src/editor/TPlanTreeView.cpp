/*
 * A tree view over TPlanTreeModel that paints grid lines after each row and, in the indentation, a
 * coloured band per level. Fill swaps in an empty tree, runs the caller's filler on a separate
 * tree, then shows the result expanded.
 */
#include "editor/TPlanTreeView.h"

#include <QHeaderView>
#include <QPainter>

#include "core/TScopeExit.h"
#include "core/ui/T_dlgGlobals.h"
#include "editor/TPlanColumns.h"
#include "editor/TPlanTreeModel.h"

TPlanTreeView::TPlanTreeView(ServerType server, QWidget* owner)
    : QTreeView(owner), model_(new TPlanTreeModel(server, this))
{
    setModel(model_);
    setFont(QFont("Tahoma", 8));
    setIndentation(Indent);
    setAnimated(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setEditTriggers(NoEditTriggers);
    setIconSize(T_dlgGlobals::Instance().ImageListExecutionPlan.Size());
    header()->setStretchLastSection(true);
    const std::vector<TPlanColumns::TColumn> columns = TPlanColumns::For(server);
    // Columns at DefaultWidth keep Qt's width.
    for (int column = 0; column < int(columns.size()); ++column)
        if (columns[column].Width != TPlanColumns::DefaultWidth)
            setColumnWidth(column, columns[column].Width);
}

void TPlanTreeView::Fill(const std::function<void(TPlanTree&)>& fill)
{
    model_->SetTree(TPlanTree());
    TPlanTree tree;
    // The scope exit shows the tree even when fill throws, so steps read before a failure stay
    // visible.
    const TScopeExit showing([&] { Show(std::move(tree)); });
    fill(tree);
}

void TPlanTreeView::Show(TPlanTree tree)
{
    model_->SetTree(std::move(tree));
    expandAll();
}

void TPlanTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    QTreeView::drawRow(painter, option, index);
    painter->save();
    painter->setPen(palette().color(QPalette::Mid));
    const QRect row = option.rect;
    painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    // columnViewportPosition follows horizontal scrolling; a column at x 100 with width 80 gets
    // its line at x 179.
    for (int column = 0; column < model_->columnCount(); ++column) {
        const int right = columnViewportPosition(column) + columnWidth(column) - 1;
        painter->drawLine(right, row.top(), right, row.bottom());
    }
    painter->restore();
}

void TPlanTreeView::drawBranches(QPainter* painter, const QRect& rect,
                                 const QModelIndex& index) const
{
    const TPlanTree::TNode* node = &model_->NodeOf(index);
    // The first band is the node's own indent slot. A level-2 step paints its colour at left+30,
    // its parent's at left+15 and its top-level ancestor's at left+0; the root is not painted.
    QRect band(rect.left() + node->Level() * Indent, rect.top(), Indent, rect.height());
    for (; node->Parent; node = node->Parent) {
        painter->fillRect(band, model_->ColorOf(*node));
        band.translate(-Indent, 0);
    }
    // Qt's branch indicators are drawn over the bands.
    QTreeView::drawBranches(painter, rect, index);
}
