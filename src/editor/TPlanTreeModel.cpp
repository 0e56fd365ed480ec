/*
 * Exposes a TPlanTree to Qt views. Every index carries a pointer to its TNode: index() hands out
 * the children of a node, and parent() climbs back through TNode::Parent and Row(). Texts,
 * captions and the column count come from TPlanColumns for the server, and colour and image come
 * from TPlanLook by the step's key text.
 */
#include "editor/TPlanTreeModel.h"

#include <QBrush>

#include "core/ui/T_dlgGlobals.h"
#include "editor/TPlanColumns.h"
#include "editor/TPlanLook.h"

TPlanTreeModel::TPlanTreeModel(ServerType server, QObject* parent)
    : QAbstractItemModel(parent), server_(server)
{
}

void TPlanTreeModel::SetTree(TPlanTree tree)
{
    // Resetting around the swap makes views drop indexes whose pointers reach into the old tree.
    beginResetModel();
    tree_ = std::move(tree);
    endResetModel();
}

const TPlanTree::TNode& TPlanTreeModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? *static_cast<const TPlanTree::TNode*>(index.internalPointer())
                           : tree_.Root();
}

QColor TPlanTreeModel::ColorOf(const TPlanTree::TNode& node) const
{
    return Colors::ToQColor(TPlanLook::PlanNodeColor(TPlanLook::KeyText(server_, node.Data)));
}

QModelIndex TPlanTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const TPlanTree::TNode& owner = NodeOf(parent);
    if (row < 0 || row >= int(owner.Children.size()) || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column, owner.Children[row].get());
}

QModelIndex TPlanTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const TPlanTree::TNode* owner = NodeOf(child).Parent;
    // The root has no index, so a top-level step's parent is the invalid index.
    if (!owner || owner == &tree_.Root())
        return {};
    return createIndex(owner->Row(), 0, const_cast<TPlanTree::TNode*>(owner));
}

int TPlanTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 holds children.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(NodeOf(parent).Children.size());
}

int TPlanTreeModel::columnCount(const QModelIndex&) const
{
    return int(TPlanColumns::For(server_).size());
}

QVariant TPlanTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const TPlanTree::TNode& node = NodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(TPlanColumns::Text(server_, node.Data, index.column()));
    case Qt::BackgroundRole:
        return QBrush(ColorOf(node));
    case ImageIndexRole:
    // ImageIndexRole gives the raw position, NoImage included. The decoration turns that position
    // into an icon from the shared plan image list, or gives no value for NoImage.
    case Qt::DecorationRole: {
        if (index.column() != 0)
            return {};
        const int image = TPlanLook::ImageIndex(TPlanLook::KeyText(server_, node.Data));
        if (role == ImageIndexRole)
            return image;
        return image == TPlanLook::NoImage
                   ? QVariant()
                   : QVariant(T_dlgGlobals::Instance().ImageListExecutionPlan.Icon(image));
    }
    default:
        return {};
    }
}

QVariant TPlanTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const std::vector<TPlanColumns::TColumn> columns = TPlanColumns::For(server_);
    // Only horizontal display captions are given; other roles and out-of-range sections give no
    // value.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= int(columns.size()))
        return {};
    return QString(columns[section].Caption);
}
