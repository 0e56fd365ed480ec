// Opens the ER-diagram window on a PostgreSQL schema of 1,000 tables with 2,000 references
// (each table refers to its parent in a binary tree and to one earlier table picked by a fixed
// pseudo-random rule) and prints the time until the window has read the catalog, built the
// model, laid the boxes out and painted once, with the catalog read, a layout and the first
// paint each on its own; then the time of one full repaint of the visible diagram at 100%, the
// diagram's shape (its longer side over the shorter) and the time to save it whole as a PNG
// picture against saving a plain white picture of its size.
#include <iostream>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>

#include "BenchServer.h"
#include "DiagramPicture.h"
#include "Diagrams/Components/TDiagramConnections.h"
#include "Diagrams/Model/TObjectModel.h"
#include "Diagrams/TERCatalogReader.h"
#include "Diagrams/T_ChildERDiagrams.h"
#include "Diagrams/Views/TERDiagram.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/settings/TSettingsStore.h"
#include "dialects/DialectFactory.h"
#include "dialects/ISQL.h"

namespace
{
constexpr int Tables = 1000;

// A fixed scatter over the tables before i: the same schema on every run.
int EarlierTable(int i)
{
    return int((static_cast<unsigned>(i) * 2654435761u) % static_cast<unsigned>(i));
}

// The catalog read and model build alone, into a model no view listens to.
double ReadMs(TManagedConnection* connection)
{
    TObjectModel model;
    QElapsedTimer timer;
    timer.start();
    TERCatalogReader::BuildDiagram(*connection->SQL, connection->GetConnection()->GetDatabaseName(),
                                   model, [](int, const AnsiString&) {});
    return timer.nsecsElapsed() / 1e6;
}

void CreateSchema(TManagedConnection* connection)
{
    // One statement at a time, each committed: the server's lock table stays small.
    const auto exec = [connection](const std::string& sql) {
        NewQuery(connection, false)->ExecSQL(sql);
        if (connection->GetConnection()->InTransaction())
            connection->GetConnection()->Commit();
    };
    exec("SET client_min_messages = warning");
    exec("DROP SCHEMA IF EXISTS bench_erd CASCADE");
    exec("CREATE SCHEMA bench_erd");
    exec("SET search_path TO bench_erd");
    for (int i = 0; i < Tables; ++i) {
        std::string script;
        const std::string name = "t" + std::to_string(i);
        script += "CREATE TABLE " + name +
                  " (id INTEGER PRIMARY KEY, a INTEGER, b INTEGER, label VARCHAR(40)";
        if (i > 0)
            script += ", FOREIGN KEY (a) REFERENCES t" + std::to_string((i - 1) / 2) + " (id)";
        if (i > 1)
            script += ", FOREIGN KEY (b) REFERENCES t" + std::to_string(EarlierTable(i)) + " (id)";
        exec(script + ")");
    }
    connection->SQL->SetCurrentSchema("bench_erd");
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir settings;
    TSettingsStore::SetFolder(settings.path().toStdString());
    InstallDialectFactory();
    const auto params = TestPostgreSQL();
    if (!params)
        return 1;
    TDatabaseManager* manager = TDatabaseManager::Instance();
    auto* component =
        manager->Own(std::make_unique<TCustomConnection>(TClientKind::PostgreSQL, *params));
    component->Open();
    manager->AddConnection(component, Attributes(ctype::PostgreSQL, stype::PostgreSQL,
                                                 params->Server, params->User, params->Database));
    TManagedConnection* connection = manager->GetCurrent();
    CreateSchema(connection);

    TStatusBar* noStatusBar = nullptr;
    QElapsedTimer timer;
    timer.start();
    auto* window = static_cast<T_ChildERDiagrams*>(CreateChildERDiagrams(nullptr, &noStatusBar));
    window->resize(1200, 800);
    QElapsedTimer paint;
    paint.start();
    window->show();
    window->repaint();
    QApplication::processEvents();
    const double paintMs = paint.nsecsElapsed() / 1e6;
    std::cout << "diagram_open_1000_ms: " << timer.elapsed() << "\n";
    std::cout << "diagram_open_read_ms: " << ReadMs(connection) << "\n";
    timer.restart();
    window->Diagram->DoLayout();
    std::cout << "diagram_open_layout_ms: " << timer.nsecsElapsed() / 1e6 << "\n";
    std::cout << "diagram_open_paint_ms: " << paintMs << "\n";
    std::cout << "diagram_boxes: " << window->Diagram->BoxesInOrder().size() << "\n";
    std::cout << "diagram_lines: " << window->Diagram->Panel->Connections().size() << "\n";

    QWidget* viewport = window->Diagram->Panel->parentWidget();
    timer.restart();
    viewport->repaint();
    std::cout << "diagram_repaint_1000_ms: " << timer.nsecsElapsed() / 1e6 << "\n";
    // The whole diagram, not only what the window shows: what a picture export paints.
    TDiagramConnections& panel = *window->Diagram->Panel;
    QImage all(panel.size(), QImage::Format_RGB32);
    timer.restart();
    {
        QPainter painter(&all);
        panel.PaintDiagram(painter, panel.rect());
    }
    std::cout << "diagram_paint_whole_1000_ms: " << timer.nsecsElapsed() / 1e6 << "\n";
    std::cout << "diagram_size_px: " << panel.width() << "x" << panel.height() << "\n";
    std::cout << "diagram_window_aspect_ratio_1000: "
              << double(std::max(panel.width(), panel.height())) /
                     std::max(1, std::min(panel.width(), panel.height()))
              << "\n"
              << std::flush;
    PrintPictureTimes(*window->Diagram, "1000");

    window->close();
    QApplication::processEvents();
    for (int i = Tables - 1; i >= 0; --i)
        NewQuery(connection, false)->ExecSQL("DROP TABLE bench_erd.t" + std::to_string(i));
    NewQuery(connection, false)->ExecSQL("DROP SCHEMA bench_erd");
    TDatabaseManager::ReleaseInstance();
    return 0;
}
