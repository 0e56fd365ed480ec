#pragma once

#include <memory>
#include <vector>

#include "editor/PlanNode.h"

// The steps of an execution plan as a tree under an unpainted root, each step under the step
// whose id its row names as parent.
class TPlanTree
{
  public:
    struct TNode {
        PlanNode Data;
        TNode* Parent = nullptr;
        std::vector<std::unique_ptr<TNode>> Children;

        // 0 for a top-level step.
        int Level() const;
        int Row() const;
    };

    TPlanTree();

    TNode& Root() { return *root_; }
    const TNode& Root() const { return *root_; }
    // Depth first over node's children in order: the first whose id equals id, or null.
    static TNode* FindPlanNode(TNode& node, int id);
    // The step goes under the step with the id parentId, or to the top level when none has it.
    TNode& Add(int parentId, PlanNode data);

  private:
    std::unique_ptr<TNode> root_;
};
