// Opens a 1,000,000-row SELECT on the test PostgreSQL in the SQL editor window, as a user does
// with Execute, and prints the time until the results grid shows its first rows; then scrolls
// the grid to the end of the result and prints the peak memory the run took over the size of
// the result's text. Run under scripts/with-test-servers.sh.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include "BenchResult.h"
#include "BenchServer.h"
#include "BenchSession.h"
#include "ProcessMemory.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TStatusBar.h"
#include "childwin/TSynEdit.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/data/TDataSet.h"
#include "core/settings/TConfig.h"
#include "core/settings/TPreferences.h"
#include "core/settings/TSettingsStore.h"
#include "editor/T_ChildSQL.h"

namespace
{

constexpr const char* Statement =
    "select g as id, 'row number ' || g as name, g * 1.5 as amount, now() as stamp "
    "from generate_series(1, 1000000) g";

} // namespace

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
    T_ChildSQL* window = OpenEditorWindow(&statusBar, Statement);
    QApplication::processEvents();
    auto* grid = window->findChild<QTableView*>("DBGrid");

    const long long before = StatusKilobytes("VmRSS");
    QElapsedTimer clock;
    clock.start();
    window->actExecute->trigger();
    grid->repaint();
    const double firstRows = double(clock.nsecsElapsed()) / 1e6;
    if (window->GridModel->rowCount() == 0) {
        std::fprintf(stderr, "the grid shows no rows\n");
        return 1;
    }

    // The user scrolls to the end: the grid fetches the rest as it goes.
    while (window->GridModel->canFetchMore({})) {
        grid->scrollToBottom();
        QApplication::processEvents();
    }
    const long long peak = StatusKilobytes("VmHWM");
    const TDataSet& data = *window->GridModel->DataSet();
    const std::size_t textBytes = ResultTextBytes(data);
    const double ratio = double(peak - before) * 1024.0 / double(textBytes);

    std::printf("editor_first_rows_ms: %.1f\n", firstRows);
    std::printf("editor_select_1m_memory_ratio: %.2f\n", ratio);
    std::fprintf(stderr, "rows %d, text %zu bytes, memory %lld kB over %lld kB\n", data.RowCount(),
                 textBytes, peak - before, before);
    window->close();
    delete statusBar;
    return 0;
}
