// Start-up of the real program, offscreen, from process start to the main window shown:
// on a fresh profile (nothing saved; the connect dialog answered with Cancel at once, or with
// OK on the demo login it offers, whose database is still being made), and with ten windows
// saved on the demo database (the connect dialog's OK on the demo login). The peer is a minimal
// Qt main window built beside this bench, timed the same way in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "StartFigures.h"
#include "core/settings/TConfig.h"
#include "core/settings/TSettingsStore.h"
#include "shell/TStartProbe.h"
#include "shell/TWorkspaceManager.h"

namespace
{
constexpr int Runs = 5;
constexpr int InterleavedRuns = 11;

struct Profile {
    QTemporaryDir Folder;
    QString Config() const { return Folder.path() + "/config"; }
    QString Data() const { return Folder.path() + "/data"; }
};

// Milliseconds from starting the program to its "shown" line; negative when it never came or
// when it names another number of windows than expected.
double TimedStart(const QString& program, const Profile& profile, const char* answer,
                  int windows = 0)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QUENDRALITH_CONFIG_DIR", profile.Config());
    environment.insert("XDG_DATA_HOME", profile.Data());
    environment.insert(TStartProbe::Switch, answer);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto start = std::chrono::steady_clock::now();
    process.start(program, {});
    double spent = -1;
    while (process.waitForReadyRead(30000)) {
        const QByteArray line = process.readAllStandardOutput();
        if (line.startsWith("shown")) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            if (line.trimmed() == "shown " + QByteArray::number(windows))
                spent = ms;
            break;
        }
    }
    process.waitForFinished(30000);
    return spent;
}

// Ten windows of the two kinds built so far, on the connection the start opens.
void SaveTenWindows(const Profile& profile)
{
    TSettingsStore::SetFolder(profile.Config().toStdString());
    TConfig::Instance()->Close();
    TWorkspaceManager workspace;
    workspace.Clear();
    for (int i = 0; i < 10; ++i) {
        const AnsiString kind = i % 2 == 0 ? "_ChildSQL" : "_ChildTables";
        const AnsiString suffix = i < 2 ? "" : "_" + std::to_string(i / 2);
        workspace.SaveWindow({kind + suffix, 20 * i, 20 * i, 500, 350, {}});
    }
    TConfig::Instance()->Close();
    TSettingsStore::SetFolder("");
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath("../quendralith");
    const QString peer =
        QDir(QCoreApplication::applicationDirPath()).filePath("peer_minimal_main_window");

    // The peer's runs are interleaved with the program's, so a change of the machine's load
    // during the run falls on both alike.
    std::vector<double> fresh;
    std::vector<double> again;
    std::vector<double> minimal;
    Profile seeded;
    TimedStart(program, seeded, "cancel"); // makes the demo database and its login
    for (int run = 0; run < InterleavedRuns; ++run) {
        Profile profile;
        fresh.push_back(TimedStart(program, profile, "cancel"));
        Profile peerProfile;
        minimal.push_back(TimedStart(peer, peerProfile, "cancel"));
        again.push_back(TimedStart(program, seeded, "cancel"));
    }
    std::vector<double> freshConnected;
    for (int run = 0; run < Runs; ++run) {
        Profile profile;
        freshConnected.push_back(TimedStart(program, profile, "connect"));
    }
    std::vector<double> restored;
    for (int run = 0; run < Runs; ++run) {
        SaveTenWindows(seeded);
        restored.push_back(TimedStart(program, seeded, "connect", 10));
    }
    std::printf("start_to_main_window_ms: %.1f\n", Median(fresh));
    std::printf("minimal_main_window_ms: %.1f\n", Median(minimal));
    std::printf("start_to_main_window_ratio: %.2f\n", Median(fresh) / Median(minimal));
    std::printf("start_seeded_ratio: %.2f\n", Median(again) / Median(minimal));
    std::printf("start_seeded_pair_ratio: %.2f\n", Median(PairRatios(again, minimal)));
    std::printf("start_connect_demo_fresh_ms: %.1f\n", Median(freshConnected));
    std::printf("start_to_main_window_seeded_ms: %.1f\n", Median(again));
    std::printf("start_restore_10_windows_ms: %.1f\n", Median(restored));
    std::printf("load_average: %.2f\n", LoadAverage());
    return 0;
}
