#pragma once

#include <algorithm>
#include <vector>

#include <QElapsedTimer>

// The middle of several measurements of one thing.
inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds since the clock started, to the microsecond.
inline double MsSince(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}
