#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "shell/TStartProbe.h"
#include "support/TUnloadableLibraries.h"

namespace
{
struct StartOutcome {
    QByteArray FirstLine;
    QProcess::ExitStatus Status = QProcess::CrashExit;
    int Code = -1;
};

// Starts the built program offscreen on a fresh profile in the given folder, the connect
// dialog answered with Cancel, and waits for it to show its main window and end; one still
// running after limitMs (when given) is killed.
StartOutcome StartProgram(const QString& folder, const QStringList& environment = {},
                          int limitMs = -1)
{
    QProcess program;
    program.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath("../quendralith"));
    program.setEnvironment(
        QProcess::systemEnvironment() + environment +
        QStringList{"QT_QPA_PLATFORM=offscreen", "QUENDRALITH_CONFIG_DIR=" + folder + "/config",
                    "XDG_DATA_HOME=" + folder + "/data", QString(TStartProbe::Switch) + "=cancel"});
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start();
    // A loaded machine may take its time; only the program's end stops the wait.
    QElapsedTimer started;
    started.start();
    while (!program.canReadLine() && program.state() != QProcess::NotRunning &&
           (limitMs < 0 || started.elapsed() < limitMs))
        program.waitForReadyRead(1000);
    StartOutcome outcome;
    outcome.FirstLine = program.readLine().trimmed();
    if (!program.waitForFinished(limitMs < 0 ? -1 : std::max<int>(limitMs - started.elapsed(), 1)))
        program.kill();
    program.waitForFinished(-1);
    outcome.Status = program.exitStatus();
    outcome.Code = program.exitCode();
    return outcome;
}
} // namespace

// The program links no server's client library: on a machine where none of them can be
// loaded it still starts on a fresh profile (the demo database it begins to make in the
// background fails without harm) and shows its main window.
TEST(ProgramStart, ShowsItsWindowWhenNoClientLibraryCanBeLoaded)
{
    const TUnloadableLibraries libraries(
        {"libpq.so.5", "libmariadb.so.3", "libfbclient.so.2", "libodbc.so.2"});
    const QTemporaryDir profile;
    const StartOutcome outcome = StartProgram(profile.path(), {libraries.Variable()});
    EXPECT_EQ(outcome.FirstLine, "shown 0");
    EXPECT_EQ(outcome.Status, QProcess::NormalExit);
    EXPECT_EQ(outcome.Code, 0);
}

// Starting, on a fresh profile and again with the saved demo login, writes only the program's
// own settings: Qt's settings file, which the file boxes of every Qt program share, is neither
// made nor saved (a file box is built when first opened, not with the connect dialog).
TEST(ProgramStart, LeavesTheSettingsOfQtsFileBoxesAlone)
{
    const QTemporaryDir profile;
    const QString desktopSettings = profile.path() + "/xdg-config";
    for (const char* start : {"fresh", "with the saved demo login"}) {
        const StartOutcome outcome =
            StartProgram(profile.path(), {"XDG_CONFIG_HOME=" + desktopSettings});
        EXPECT_EQ(outcome.FirstLine, "shown 0") << start;
        EXPECT_EQ(outcome.Code, 0) << start;
        EXPECT_FALSE(QFileInfo::exists(desktopSettings + "/QtProject.conf")) << start;
    }
}

// Whatever stands at the settings file's name that is no settings file (a folder, a named
// pipe, a link to an endless device) is set aside, and the program starts with its defaults
// and shows its main window, as it does after a damaged file.
TEST(ProgramStart, ShowsItsWindowWithDefaultsWhateverStandsAtTheSettingsFile)
{
    namespace fs = std::filesystem;
    const std::pair<const char*, std::function<void(const fs::path&)>> cases[] = {
        {"a folder", [](const fs::path& path) { fs::create_directories(path); }},
        {"a named pipe", [](const fs::path& path) { ::mkfifo(path.c_str(), 0600); }},
        {"a link to an endless device",
         [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }},
    };
    for (const auto& [what, make] : cases) {
        const QTemporaryDir profile;
        const fs::path config = profile.path().toStdString() + "/config";
        fs::create_directories(config);
        make(config / "settings.json");
        // Far beyond any start: only a program waiting for ever reaches it.
        const StartOutcome outcome = StartProgram(profile.path(), {}, 120000);
        EXPECT_EQ(outcome.FirstLine, "shown 0") << what;
        EXPECT_EQ(outcome.Status, QProcess::NormalExit) << what;
        EXPECT_EQ(outcome.Code, 0) << what;
        EXPECT_TRUE(fs::is_regular_file(config / "settings.json")) << what;
        EXPECT_TRUE(fs::exists(fs::symlink_status(config / "settings.json.set-aside"))) << what;
    }
}
