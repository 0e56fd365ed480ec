// Cost of the statement history to the run that adds an entry, against the history's size:
// each run appends its entry, so a history holding 50 MB costs a run what an empty one does.
// Peer: the same entry added to a history of ten entries, in the same run.
#include <chrono>
#include <cstdio>

#include <QTemporaryDir>

#include "editor/THistoryFile.h"

namespace
{

// The milliseconds one Add takes on a history file holding `entries` entries of `bytes`
// bytes each (and a maximum that does not cut it while measuring).
double AddMilliseconds(const QString& folder, int entries, std::size_t bytes)
{
    const THistoryFile file(folder.toStdString() + "/history.txt");
    const AnsiString statement(bytes, 'x');
    for (int i = 0; i < entries; ++i)
        file.Add({40000.0 + i, "qdb@127.0.0.1/qdbtest", statement}, 9000);
    constexpr int Rounds = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Rounds; ++i)
        file.Add({41000.0 + i, "qdb@127.0.0.1/qdbtest", "select 1 from dual"}, 9000);
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / Rounds;
}

} // namespace

int main()
{
    QTemporaryDir small, large;
    const double peer = AddMilliseconds(small.path(), 10, 100);
    // 800 statements cut to 64 KB each: a history of 50 MB.
    const double big = AddMilliseconds(large.path(), 800, 70 * 1024);
    std::printf("history_add_10_entries_ms: %.3f\n", peer);
    std::printf("history_add_50mb_ms: %.3f\n", big);
    std::printf("history_add_50mb_ratio: %.2f\n", big / peer);
    return 0;
}
