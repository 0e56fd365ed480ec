#pragma once

#include <QAbstractItemModel>

#include "core/settings/ConnectionKinds.h"
#include "editor/TPlanTree.h"

// The plan tree as the view reads it: the server's columns and cell texts, the image of the
// main cell and the row colour of every step.
class TPlanTreeModel : public QAbstractItemModel
{
    Q_OBJECT

  public:
    // The position of the main cell's image in the plan image list, -1 for none.
    static constexpr int ImageIndexRole = Qt::UserRole + 1;

    TPlanTreeModel(ServerType server, QObject* parent);

    // The views read the new steps from here on.
    void SetTree(TPlanTree tree);
    const TPlanTree& Tree() const { return tree_; }
    ServerType Server() const { return server_; }
    // The step of an index; the root for an invalid one.
    const TPlanTree::TNode& NodeOf(const QModelIndex& index) const;
    QColor ColorOf(const TPlanTree::TNode& node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const ServerType server_;
    TPlanTree tree_;
};
