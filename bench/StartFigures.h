#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

// What the start-up benches print of their runs: medians, each run over its peer in the same
// round, and the machine's load beside them. Free of Qt, as the cold bench must be.

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

inline std::vector<double> PairRatios(const std::vector<double>& program,
                                      const std::vector<double>& peer)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < program.size() && i < peer.size(); ++i)
        ratios.push_back(program[i] / peer[i]);
    return ratios;
}

// The one-minute load average of the machine.
inline double LoadAverage()
{
    double load = -1;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = -1;
        std::fclose(file);
    }
    return load;
}
