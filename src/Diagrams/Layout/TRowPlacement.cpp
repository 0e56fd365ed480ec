/*
 * Gives every node its y row by row, starting again at each part. It finds each x by repeated
 * balancing over flat copies of the rows, pulling each node towards its neighbours' mean centre.
 * Runs of touching nodes pulled alike move together without closing the least gap, and the x
 * values are written back after the last round.
 */
#include "Diagrams/Layout/TRowPlacement.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

TRowPlacement::TRowPlacement(TLayerList& layers, const std::vector<std::size_t>& partStart,
                             const TLayoutOptions& options)
    : layers_(layers), partStart_(partStart), options_(options)
{
}

void TRowPlacement::SetYPositions()
{
    int y = 0;
    std::size_t part = 0;
    for (std::size_t row = 0; row < layers_.size(); ++row) {
        // Each part's rows start again at y 0; partStart_ is read at the next part's index on
        // every row, so it needs an entry past the last part's start that no row index equals.
        if (row == partStart_[part]) {
            y = 0;
            ++part;
        }
        int tallest = 0;
        TNodeList& layer = layers_[row];
        for (TNode* node : layer) {
            node->Y = y;
            tallest = std::max(tallest, node->Height);
        }
        // A row is as tall as its tallest box, and all its boxes share its top.
        y += tallest + options_.RowGap;
    }
}

void TRowPlacement::SetXPositions()
{
    Flatten();
    long long best = LLONG_MAX;
    for (int round = 1; round <= options_.BalancingRounds; ++round) {
        // Stops once a round's pull is no lower than the best so far, or is zero; the moves of
        // that last round are kept.
        const long long total = BalanceRound();
        if (total >= best || total == 0)
            break;
        best = total;
    }
    std::size_t i = 0;
    for (TNodeList& layer : layers_)
        for (TNode* node : layer)
            node->X = x_[i++];
}

// Rows packed from the left, and every node's neighbours in both rows by flat index.
void TRowPlacement::Flatten()
{
    std::vector<int> indexOfId;
    std::size_t count = 0;
    for (const TNodeList& layer : layers_) {
        layerStart_.push_back(count);
        for (const TNode* node : layer) {
            if (indexOfId.size() <= static_cast<std::size_t>(node->Id))
                indexOfId.resize(node->Id + 1);
            indexOfId[node->Id] = static_cast<int>(count++);
            width_.push_back(node->Width);
            line_.push_back(node->IsDummy);
        }
    }
    layerStart_.push_back(count);
    line_.push_back(false);
    for (std::size_t row = 0; row + 1 < layerStart_.size(); ++row) {
        int x = 0;
        for (std::size_t i = layerStart_[row]; i < layerStart_[row + 1]; ++i) {
            x_.push_back(x);
            x += width_[i] + Gap(i);
        }
    }
    for (const TNodeList& layer : layers_)
        for (const TNode* node : layer) {
            firstNeighbour_.push_back(static_cast<int>(neighbours_.size()));
            for (const TEdge& edge : node->InEdges)
                neighbours_.push_back(indexOfId[edge.Source->Id]);
            for (const TEdge& edge : node->OutEdges)
                neighbours_.push_back(indexOfId[edge.Target->Id]);
        }
    firstNeighbour_.push_back(static_cast<int>(neighbours_.size()));
    force_.resize(count);
}

long long TRowPlacement::BalanceRound()
{
    long long total = 0;
    for (std::size_t layer = 0; layer + 1 < layerStart_.size(); ++layer)
        total += BalanceLayer(layerStart_[layer], layerStart_[layer + 1]);
    return total;
}

// Blocks: a run of neighbours with falling pull and no more than the least gap between them
// moves by its mean pull, as far as the room beside it allows.
long long TRowPlacement::BalanceLayer(std::size_t begin, std::size_t end)
{
    long long total = 0;
    // All of a row's forces are taken before any of its nodes moves, against rows above that
    // already moved this round.
    for (std::size_t i = begin; i < end; ++i)
        force_[i] = Force(i, total);
    std::size_t i = begin;
    while (i < end) {
        float sum = force_[i];
        float last = force_[i];
        std::size_t k = 1;
        // A block grows while the next node is pulled no further right than the last and sits at
        // most the least gap away, since such nodes press into each other. Forces 6 and 2 on
        // touching nodes move both by 4; forces 2 and 6 split into two blocks.
        while (i + k < end && last >= force_[i + k] &&
               x_[i + k] - (x_[i + k - 1] + width_[i + k - 1]) <= Gap(i + k - 1)) {
            sum += force_[i + k];
            last = force_[i + k];
            ++k;
        }
        const int shift = Shift(begin, end, i, k, sum / static_cast<float>(k));
        for (std::size_t j = i; j < i + k; ++j)
            x_[j] += shift;
        i += k;
    }
    return total;
}

float TRowPlacement::Force(std::size_t node, long long& pull) const
{
    const int first = firstNeighbour_[node];
    const int degree = firstNeighbour_[node + 1] - first;
    if (degree == 0)
        return 0;
    long long sum = 0;
    // Example: neighbours centred at 100 and 160 with its own centre 120 give sum 20 and force 10,
    // and add 20 to the pull.
    for (int n = first; n < first + degree; ++n)
        sum += Centre(neighbours_[n]) - Centre(node);
    pull += std::llabs(sum);
    return static_cast<float>(sum) / static_cast<float>(degree);
}

int TRowPlacement::Shift(std::size_t begin, std::size_t end, std::size_t first, std::size_t count,
                         float move) const
{
    // Halves go to the even neighbour.
    const long rounded = std::lrint(move);
    if (move > 0) {
        const std::size_t last = first + count - 1;
        // Moving right, a block may reach the next block's place less the gap; that block has not
        // moved yet, and the row's last block is unbounded.
        const long room =
            first + count == end ? LONG_MAX : x_[last + 1] - (x_[last] + width_[last] + Gap(last));
        return static_cast<int>(std::min(room, rounded));
    }
    if (move < 0) {
        // Moving left, the row's first block stops at x 0, any other at the gap after the previous
        // block's already shifted place.
        const long room = first == begin
                              ? x_[first]
                              : x_[first] - (x_[first - 1] + width_[first - 1] + Gap(first - 1));
        return -static_cast<int>(std::min(room, std::labs(rounded)));
    }
    return 0;
}
