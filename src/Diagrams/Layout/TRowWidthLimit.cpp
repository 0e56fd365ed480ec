#include "Diagrams/Layout/TRowWidthLimit.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{
// Bisection steps over the row width: the last one narrows it to within a few hundredths of a
// percent of the widest start, more than any drawing shows.
constexpr int FitSteps = 12;

int RowCount(const std::vector<int>& ranks)
{
    return ranks.empty() ? 0 : *std::max_element(ranks.begin(), ranks.end()) + 1;
}
} // namespace

TRowWidthLimit::TRowWidthLimit(std::vector<int> widths, std::vector<int> heights,
                               const std::vector<std::pair<int, int>>& arcs,
                               const TLayoutOptions& options)
    : widths_(std::move(widths)), heights_(std::move(heights)), arcs_(arcs),
      targets_(widths_.size()), sources_(widths_.size()), options_(options)
{
    for (const auto& [source, target] : arcs_) {
        targets_[source].push_back(target);
        sources_[target].push_back(source);
    }
}

std::vector<long long> TRowWidthLimit::RowWidths(const std::vector<int>& ranks) const
{
    const int rows = RowCount(ranks);
    std::vector<long long> width(rows, -options_.ColumnGap);
    for (std::size_t node = 0; node < ranks.size(); ++node)
        width[ranks[node]] += widths_[node] + options_.ColumnGap;
    // A line passes every row strictly between its two ends.
    std::vector<long long> passing(rows + 1, 0);
    for (const auto& [source, target] : arcs_) {
        passing[ranks[source] + 1] += 1;
        passing[ranks[target]] -= 1;
    }
    long long lines = 0;
    for (int row = 0; row < rows; ++row) {
        lines += passing[row];
        width[row] += lines * LineSpace();
    }
    return width;
}

TRowWidthLimit::TExtent TRowWidthLimit::Measure(const std::vector<int>& ranks) const
{
    TExtent extent;
    const std::vector<long long> widths = RowWidths(ranks);
    if (!widths.empty())
        extent.Width = *std::max_element(widths.begin(), widths.end());
    std::vector<long long> tallest(widths.size(), 0);
    for (std::size_t node = 0; node < ranks.size(); ++node)
        tallest[ranks[node]] = std::max<long long>(tallest[ranks[node]], heights_[node]);
    for (long long height : tallest)
        extent.Height += height + options_.RowGap;
    extent.Height = std::max(0LL, extent.Height - options_.RowGap);
    return extent;
}

std::vector<int> TRowWidthLimit::Fit(const std::vector<int>& ranks) const
{
    const auto aspect = [this](const TExtent& e) {
        return static_cast<double>(e.Width) / std::max(1.0, options_.Aspect * e.Height);
    };
    const TExtent start = Measure(ranks);
    if (aspect(start) <= 1)
        return ranks;
    long long narrow = *std::max_element(widths_.begin(), widths_.end());
    long long wide = start.Width;
    std::vector<int> best = ranks;
    double bestMiss = std::fabs(std::log(aspect(start)));
    for (int step = 0; step < FitSteps && narrow < wide; ++step) {
        const long long limit = narrow + (wide - narrow) / 2;
        std::vector<int> limited = Limit(ranks, limit);
        const double shape = aspect(Measure(limited));
        if (const double miss = std::fabs(std::log(shape)); miss < bestMiss) {
            bestMiss = miss;
            best = std::move(limited);
        }
        (shape > 1 ? wide : narrow) = limit;
    }
    return best;
}

std::vector<int> TRowWidthLimit::Limit(std::vector<int> ranks, long long limit) const
{
    for (int row = 0; row < RowCount(ranks); ++row) {
        long long width = RowWidths(ranks)[row];
        if (width <= limit)
            continue;
        std::vector<int> members = MovingOrder(ranks, row);
        for (std::size_t left = members.size(); const int node : members) {
            if (width <= limit || left < 2)
                break;
            const long long gain = widths_[node] + options_.ColumnGap -
                                   static_cast<long long>(sources_[node].size()) * LineSpace();
            if (gain <= 0)
                continue;
            PushDown(node, ranks);
            width -= gain;
            --left;
        }
    }
    return ranks;
}

// The boxes of a row, those best moved down first: those that take no box along (no line to
// the next row), then those with the fewest lines from above (each then passes the row), then
// those whose lines come from farthest up (one row more changes a long line least).
std::vector<int> TRowWidthLimit::MovingOrder(const std::vector<int>& ranks, int row) const
{
    std::vector<std::tuple<bool, std::size_t, int, int>> keys;
    for (std::size_t node = 0; node < ranks.size(); ++node) {
        if (ranks[node] != row)
            continue;
        const bool takesAlong = std::any_of(targets_[node].begin(), targets_[node].end(),
                                            [&](int target) { return ranks[target] == row + 1; });
        int nearest = -1;
        for (int source : sources_[node])
            nearest = std::max(nearest, ranks[source]);
        keys.emplace_back(takesAlong, sources_[node].size(), nearest, static_cast<int>(node));
    }
    std::sort(keys.begin(), keys.end());
    std::vector<int> order;
    for (const auto& key : keys)
        order.push_back(std::get<3>(key));
    return order;
}

// The node one row down, and every node below it that its lines then reach too soon.
void TRowWidthLimit::PushDown(int node, std::vector<int>& ranks) const
{
    ++ranks[node];
    std::vector<int> stack{node};
    while (!stack.empty()) {
        const int source = stack.back();
        stack.pop_back();
        for (int target : targets_[source])
            if (ranks[target] <= ranks[source]) {
                ranks[target] = ranks[source] + 1;
                stack.push_back(target);
            }
    }
}
