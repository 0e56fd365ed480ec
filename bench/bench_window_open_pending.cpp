// A window opened while a SQL editor's result still has 3,000,000 rows to come on the same
// connection, on the X server in the program's own main window: the time from the command to the
// window shown and painted, each kind of window the main window opens here (the median of three
// openings, the editor's statement run anew before each), and the rows of the result read
// meanwhile; its peer, measured in the same run, is
// the same window opened on the session once it is idle (its lists read as it opens). The
// figures: window_open_while_result_pending_ms (the slowest kind), window_open_idle_ms (the
// slowest kind), each kind's own beside them, and
// window_open_while_result_pending_rows_read (rows of the result read by the openings). Kinds
// the main window does not offer on PostgreSQL (Sessions) are left out.
// Needs a display (DISPLAY) and the test PostgreSQL (scripts/with-test-servers.sh).
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include "BenchClock.h"
#include "BenchServer.h"
#include "BenchSession.h"
#include "Diagrams/T_ChildERDiagrams.h"
#include "TBenchWorkbench.h"
#include "browser/T_ChildConstraints.h"
#include "browser/T_ChildDomains.h"
#include "browser/T_ChildExport.h"
#include "browser/T_ChildIndexes.h"
#include "browser/T_ChildObjects.h"
#include "browser/T_ChildSessions.h"
#include "browser/T_ChildTables.h"
#include "browser/T_ChildTablespaces.h"
#include "browser/T_ChildUsers.h"
#include "childwin/TDataSetTableModel.h"
#include "core/data/TDataSet.h"
#include "shell/TApplication.h"
#include "shell/TChildFactories.h"
#include "shell/TMainForm.h"

namespace
{

constexpr const char* Schema = "bench_window_open_pending";
constexpr int Openings = 3;

struct TKind {
    const char* Name;
    const char* Command;
};

const TKind Kinds[] = {
    {"sql", "actSQL"},         {"tables", "actTables"},           {"objects", "actObjects"},
    {"indexes", "actIndexes"}, {"constraints", "actConstraints"}, {"domains", "actDomains"},
    {"users", "actUsers"},     {"tablespaces", "actTablespaces"}, {"sessions", "actSessions"},
    {"export", "actExport"},   {"er_diagram", "actERDiagram"},
};

void RegisterWindows()
{
    TChildFactories::Register(ChildKind::SQL, NewChildSQL);
    TChildFactories::Register(ChildKind::Tables, CreateChildTables);
    TChildFactories::RegisterWindow<T_ChildIndexes>(ChildKind::Indexes);
    TChildFactories::RegisterWindow<T_ChildConstraints>(ChildKind::Constraints);
    TChildFactories::RegisterWindow<T_ChildDomains>(ChildKind::Domains);
    TChildFactories::RegisterWindow<T_ChildTablespaces>(ChildKind::Tablespaces);
    TChildFactories::Register(ChildKind::ERDiagrams, CreateChildERDiagrams);
    TChildFactories::Register(ChildKind::Objects, CreateChildObjects);
    TChildFactories::Register(ChildKind::Users, CreateChildUsers);
    TChildFactories::Register(ChildKind::Sessions, CreateChildSessions);
    TChildFactories::RegisterWindow<T_ChildExport>(ChildKind::Export);
}

// A schema that lists like a small application's: tables with keys, indexes, a domain, a
// function.
void MakeSchema(TManagedConnection* connection)
{
    Exec(connection, "SET client_min_messages = warning");
    Exec(connection, std::string("DROP SCHEMA IF EXISTS ") + Schema + " CASCADE");
    Exec(connection, std::string("CREATE SCHEMA ") + Schema);
    Exec(connection, std::string("SET search_path TO ") + Schema);
    for (int table = 1; table <= 40; ++table) {
        const std::string name = "t" + std::to_string(table);
        Exec(connection, "CREATE TABLE " + name +
                             " (id int PRIMARY KEY, code varchar(20) UNIQUE, " +
                             "parent int REFERENCES " + (table > 1 ? "t1" : name) + ", note text)");
        Exec(connection, "CREATE INDEX " + name + "_note ON " + name + " (note)");
    }
    Exec(connection, "CREATE DOMAIN positive AS int CHECK (VALUE > 0)");
    Exec(connection, "CREATE FUNCTION answer() RETURNS int LANGUAGE sql AS 'SELECT 42'");
}

// Lets what the program does after a command (its timers, its paints) run.
void Settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Milliseconds from the command to its window shown and painted; the window is closed again.
double OpenMs(TMainForm& form, const TKind& kind)
{
    QAction* command = form.findChild<QAction*>(kind.Command);
    const qsizetype before = form.MDIArea()->subWindowList().size();
    QElapsedTimer clock;
    clock.start();
    command->trigger();
    const QList<QMdiSubWindow*> windows = form.MDIArea()->subWindowList(QMdiArea::CreationOrder);
    QMdiSubWindow* window = windows.size() > before ? windows.last() : nullptr;
    QApplication::processEvents();
    if (window)
        window->repaint();
    const double ms = MsSince(clock);
    if (window) {
        window->close();
        Settle(50);
    }
    return ms;
}

// Whether the main window offers the command on this server.
bool Offered(TMainForm& form, const TKind& kind)
{
    const QAction* command = form.findChild<QAction*>(kind.Command);
    return command && command->isVisible() && command->isEnabled();
}

struct TFigures {
    // A kind not offered here: -1.
    std::vector<double> PerKind;
    double Slowest = 0;
    // Rows of the editor's result read while the windows opened.
    int RowsRead = 0;
};

// Each kind of window opened a few times, the editor's statement run anew before each opening
// (its first rows shown, the rest of them pending when it has more).
TFigures OpenEach(TMainForm& form, T_ChildSQL& editor, const char* statement)
{
    TFigures figures;
    for (const TKind& kind : Kinds) {
        if (!Offered(form, kind)) {
            figures.PerKind.push_back(-1);
            continue;
        }
        std::vector<double> times;
        for (int opening = 0; opening < Openings; ++opening) {
            editor.Editor->setText(statement);
            editor.actExecute->trigger();
            Settle(100);
            const TDataSet& rows = *editor.GridModel->DataSet();
            const int before = rows.RowsFetched();
            times.push_back(OpenMs(form, kind));
            figures.RowsRead += rows.RowsFetched() - before;
        }
        figures.PerKind.push_back(Median(times));
        figures.Slowest = std::max(figures.Slowest, figures.PerKind.back());
    }
    return figures;
}

void Measure(const TConnectParams& server)
{
    TManagedConnection* connection = ConnectCurrent(server);
    MakeSchema(connection);
    connection->SQL->SetCurrentSchema(Schema);
    RegisterWindows();
    QTemporaryDir folder;
    TMainForm::Services services;
    services.ExecutablePath = folder.path().toStdString() + "/quendralith";
    services.ConnectDialog = [](QWidget*) {};
    services.OpenUrl = [](const QUrl&) { return true; };
    TMainForm form(nullptr, services);
    form.resize(1200, 850);
    form.show();
    form.activateWindow();
    Settle(300);

    auto* editor = qobject_cast<T_ChildSQL*>(form.CreateChildSQL());
    const TFigures pending = OpenEach(form, *editor, "SELECT generate_series(1, 3000000) AS g");
    const TFigures idle = OpenEach(form, *editor, "SELECT 42");

    std::printf("window_open_while_result_pending_ms: %.1f\n", pending.Slowest);
    std::printf("window_open_idle_ms: %.1f\n", idle.Slowest);
    for (std::size_t i = 0; i < std::size(Kinds); ++i) {
        if (pending.PerKind[i] < 0)
            continue;
        std::printf("window_open_while_result_pending_%s_ms: %.1f\n", Kinds[i].Name,
                    pending.PerKind[i]);
        std::printf("window_open_idle_%s_ms: %.1f\n", Kinds[i].Name, idle.PerKind[i]);
    }
    std::printf("window_open_while_result_pending_rows_read: %d\n", pending.RowsRead);
    editor->Editor->setModified(false);
    for (QMdiSubWindow* window : form.MDIArea()->subWindowList())
        window->close();
    Settle(100);
    Exec(connection, std::string("DROP SCHEMA ") + Schema + " CASCADE");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_window_open_pending needs a display (DISPLAY)\n");
        return 0;
    }
    const std::optional<TConnectParams> server = TestPostgreSQL();
    if (!server)
        return 1;
    qputenv("QT_QPA_PLATFORM", "xcb");
    TApplication application(argc, argv);
    const TBenchWorkbench workbench;
    return TBenchWorkbench::Measure("bench_window_open_pending", [&] { Measure(*server); });
}
