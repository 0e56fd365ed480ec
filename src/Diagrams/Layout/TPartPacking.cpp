/*
 * Tries a series of shelf widths and lays the parts out on shelves at each one. It keeps the
 * layout whose width over height comes closest to the aspect.
 */
#include "Diagrams/Layout/TPartPacking.h"

#include <algorithm>
#include <cmath>

namespace
{
// Shelf widths tried, from the widest part up to the whole on one shelf, each this much wider
// than the last.
constexpr double WidthStep = 1.15;
} // namespace

std::vector<TLayoutPoint> TPartPacking::Pack(const std::vector<TSize>& parts, int gap,
                                             double aspect)
{
    long long widest = 0;
    long long total = 0;
    for (const TSize& part : parts) {
        widest = std::max<long long>(widest, part.Width);
        // Each part counts with a gap, so a shelf of width total holds every part, and that is the
        // last width tried.
        total += part.Width + gap;
    }
    std::vector<TLayoutPoint> best;
    double bestMiss = 0;
    for (double width = static_cast<double>(widest);; width *= WidthStep) {
        TSize extent;
        std::vector<TLayoutPoint> places = Shelves(parts, gap, std::llround(width), extent);
        // The log of the ratio makes twice too wide miss as much as twice too tall; max(1, ...)
        // keeps an empty extent out of the log and the division.
        const double miss =
            std::fabs(std::log(std::max(1, extent.Width) / (aspect * std::max(1, extent.Height))));
        // Strictly less, so on a tie the narrower width stays.
        if (best.empty() || miss < bestMiss) {
            best = std::move(places);
            bestMiss = miss;
        }
        if (width >= static_cast<double>(total))
            break;
    }
    return best;
}

std::vector<TLayoutPoint> TPartPacking::Shelves(const std::vector<TSize>& parts, int gap,
                                                long long width, TSize& extent)
{
    std::vector<TLayoutPoint> places;
    places.reserve(parts.size());
    long long x = 0;
    long long y = 0;
    long long shelfHeight = 0;
    long long right = 0;
    for (const TSize& part : parts) {
        // Example: width 300, gap 20, parts 100, 150 and 80 wide go at x 0 and 120; for the third,
        // 290 + 80 > 300, so it starts the next shelf.
        if (x > 0 && x + part.Width > width) {
            y += shelfHeight + gap;
            x = 0;
            shelfHeight = 0;
        }
        places.push_back({static_cast<int>(x), static_cast<int>(y)});
        right = std::max(right, x + part.Width);
        x += part.Width + gap;
        shelfHeight = std::max<long long>(shelfHeight, part.Height);
    }
    extent = {static_cast<int>(right), static_cast<int>(y + shelfHeight)};
    return places;
}
