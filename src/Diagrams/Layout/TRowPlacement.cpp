#include "Diagrams/Layout/TRowPlacement.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

TRowPlacement::TRowPlacement(TLayerList& layers, const TLayoutOptions& options)
    : layers_(layers), options_(options)
{
}

void TRowPlacement::SetYPositions()
{
    int y = options_.TopMargin;
    for (TNodeList& layer : layers_) {
        int tallest = 0;
        for (TNode* node : layer) {
            node->Y = y;
            tallest = std::max(tallest, node->Height);
        }
        y += tallest + options_.RowGap;
    }
}

void TRowPlacement::SetXPositions()
{
    for (TNodeList& layer : layers_) {
        int x = options_.LeftMargin;
        for (TNode* node : layer) {
            node->X = x;
            x += node->Width + options_.ColumnGap;
        }
    }
    long long best = LLONG_MAX;
    for (int round = 1; round <= options_.BalancingRounds; ++round) {
        const long long total = BalanceRound();
        if (total >= best || total == 0)
            break;
        best = total;
    }
}

long long TRowPlacement::BalanceRound()
{
    long long total = 0;
    for (TNodeList& layer : layers_)
        total += BalanceLayer(layer);
    return total;
}

// Blocks: a run of neighbours with falling pull and no more than the least gap between them
// moves by its mean pull, as far as the room beside it allows.
long long TRowPlacement::BalanceLayer(TNodeList& layer)
{
    long long total = 0;
    std::vector<float> force(layer.size());
    for (std::size_t i = 0; i < layer.size(); ++i)
        force[i] = Force(layer[i], total);
    std::size_t i = 0;
    while (i < layer.size()) {
        float sum = force[i];
        float last = force[i];
        std::size_t k = 1;
        while (i + k < layer.size() && last >= force[i + k] &&
               layer[i + k]->X - (layer[i + k - 1]->X + layer[i + k - 1]->Width) <=
                   options_.ColumnGap) {
            sum += force[i + k];
            last = force[i + k];
            ++k;
        }
        const int shift = Shift(layer, i, k, sum / static_cast<float>(k));
        if (shift != 0)
            for (std::size_t j = i; j < i + k; ++j)
                layer[j]->X += shift;
        i += k;
    }
    return total;
}

float TRowPlacement::Force(const TNode* node, long long& pull) const
{
    const int degree = node->Degree();
    if (degree == 0)
        return 0;
    long long sum = 0;
    for (const TEdge& edge : node->InEdges)
        sum += edge.Source->Centre() - node->Centre();
    for (const TEdge& edge : node->OutEdges)
        sum += edge.Target->Centre() - node->Centre();
    pull += std::llabs(sum);
    return static_cast<float>(sum) / static_cast<float>(degree);
}

int TRowPlacement::Shift(const TNodeList& layer, std::size_t first, std::size_t count,
                         float move) const
{
    // Halves go to the even neighbour.
    const long rounded = std::lrint(move);
    if (move > 0) {
        const TNode* end = layer[first + count - 1];
        const long room =
            first + count == layer.size()
                ? LONG_MAX
                : layer[first + count]->X - (end->X + end->Width + options_.ColumnGap);
        return static_cast<int>(std::min(room, rounded));
    }
    if (move < 0) {
        const TNode* start = layer[first];
        const long room =
            first == 0
                ? start->X - options_.LeftMargin
                : start->X - (layer[first - 1]->X + layer[first - 1]->Width + options_.ColumnGap);
        return -static_cast<int>(std::min(room, std::labs(rounded)));
    }
    return 0;
}
