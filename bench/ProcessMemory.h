#pragma once

#include <fstream>
#include <string>

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
inline long long StatusKilobytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stoll(line.substr(key.size() + 1));
    return 0;
}
