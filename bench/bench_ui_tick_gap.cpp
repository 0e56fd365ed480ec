// Runs a 3-second statement on the test PostgreSQL from the SQL editor window, as a user does
// with Execute, while a 50 ms timer ticks on the user-interface thread, and prints the longest
// gap between two ticks: how alive the program stays while a statement runs. Run under
// scripts/with-test-servers.sh.
#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include "BenchServer.h"
#include "BenchSession.h"
#include "childwin/TStatusBar.h"
#include "childwin/TSynEdit.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/settings/TPreferences.h"
#include "core/settings/TSettingsStore.h"
#include "editor/T_ChildSQL.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::optional<TConnectParams> server = TestPostgreSQL();
    if (!server)
        return 1;
    QTemporaryDir folder;
    TSettingsStore::SetFolder(folder.path().toStdString() + "/config");
    TPreferences::Instance()->ProgramFolder = folder.path().toStdString() + "/";

    ConnectCurrent(*server);

    auto* statusBar = new TStatusBar();
    T_ChildSQL* window = OpenEditorWindow(&statusBar, "select pg_sleep(3)");
    QApplication::processEvents();

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(50);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
        ++ticks;
    });
    QElapsedTimer run;
    run.start();
    sinceTick.start();
    ticker.start();
    window->actExecute->trigger();
    // The gap from the last tick to the statement's end counts too.
    longestGap = std::max(longestGap, sinceTick.elapsed());
    ticker.stop();

    std::printf("ui_tick_gap_max_ms: %lld\n", static_cast<long long>(longestGap));
    std::fprintf(stderr, "statement %lld ms, %d ticks\n", static_cast<long long>(run.elapsed()),
                 ticks);
    window->close();
    delete statusBar;
    return 0;
}
