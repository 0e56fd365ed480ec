#pragma once

#include <functional>

#include <QTreeView>

#include "core/settings/ConnectionKinds.h"
#include "editor/TPlanTree.h"

class TPlanTreeModel;

// The execution plan as a tree of steps: every row in the colour of its step, and left of
// it, one band an indent wide per level in the colours of the step and its ancestors, so
// that the steps under one operation read as one block. Grid lines part the cells.
class TPlanTreeView : public QTreeView
{
    Q_OBJECT

  public:
    static constexpr int Indent = 15;

    TPlanTreeView(ServerType server, QWidget* owner);

    TPlanTreeModel* PlanModel() const { return model_; }
    // Empties the tree, lets fill add the steps to a tree of its own while statements run
    // (the view paints the empty one meanwhile), then shows what it added, expanded, also
    // when it failed.
    void Fill(const std::function<void(TPlanTree&)>& fill);

  protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;

  private:
    void Show(TPlanTree tree);

    TPlanTreeModel* model_;
};
