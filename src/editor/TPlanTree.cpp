/*
 * Keeps the plan's steps as owned child lists under an empty root, and gives each node its depth
 * and its position among its siblings.
 */
#include "editor/TPlanTree.h"

int TPlanTree::TNode::Level() const
{
    // Starting at -1 makes the root's children level 0, because the root counts as an ancestor.
    int level = -1;
    for (const TNode* node = Parent; node; node = node->Parent)
        ++level;
    return level;
}

int TPlanTree::TNode::Row() const
{
    if (!Parent)
        return 0;
    const auto& siblings = Parent->Children;
    for (std::size_t row = 0; row < siblings.size(); ++row)
        if (siblings[row].get() == this)
            return int(row);
    return 0;
}

TPlanTree::TPlanTree() : root_(std::make_unique<TNode>()) {}

TPlanTree::TNode* TPlanTree::FindPlanNode(TNode& node, int id)
{
    // With duplicate ids, the first node met depth first wins.
    for (const std::unique_ptr<TNode>& child : node.Children) {
        if (child->Data.Id == id)
            return child.get();
        if (TNode* found = FindPlanNode(*child, id))
            return found;
    }
    return nullptr;
}

TPlanTree::TNode& TPlanTree::Add(int parentId, PlanNode data)
{
    TNode* parent = FindPlanNode(*root_, parentId);
    if (!parent)
        parent = root_.get();
    auto node = std::make_unique<TNode>();
    node->Data = std::move(data);
    node->Parent = parent;
    // Each node is on the heap behind a unique_ptr, so its address stays fixed as the sibling
    // vector grows.
    parent->Children.push_back(std::move(node));
    return *parent->Children.back();
}
