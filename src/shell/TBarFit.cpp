#include "shell/TBarFit.h"

#include <algorithm>
#include <numeric>

int TBarFit::Widest(const std::vector<int>& widths, int room, int least)
{
    if (widths.empty())
        return least;
    std::vector<int> sorted = widths;
    std::sort(sorted.begin(), sorted.end());
    if (std::accumulate(sorted.begin(), sorted.end(), 0) <= room)
        return sorted.back();
    // The narrow entries take what they need; the others share what is left alike.
    int left = room;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const int share = left / int(sorted.size() - i);
        if (sorted[i] > share)
            return std::max(share, least);
        left -= sorted[i];
    }
    return sorted.back();
}
