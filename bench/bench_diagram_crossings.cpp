// Line crossings as the diagram window paints them, against Graphviz dot's routes of the same
// schema: seeded random schemas of 100 and 1,000 tables of 2 to 12 columns with two references
// per table, laid out by the window's own view; each painted line (from its start on one box,
// through its bends, to its arrowhead on the other) against every other, and each of dot's
// polyline routes between the same boxes, at their drawn sizes, against every other. Two lines
// cross where two of their segments cross properly; lines that only meet at a box do not.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "Diagrams/Components/TDiagramConnections.h"
#include "Diagrams/Components/TERBox.h"
#include "Diagrams/Model/TERTable.h"
#include "Diagrams/Model/TLogicPackage.h"
#include "Diagrams/Model/TObjectModel.h"
#include "Diagrams/Model/TTableColumn.h"
#include "Diagrams/Model/TUnitPackage.h"
#include "Diagrams/Views/TERDiagram.h"
#include "core/settings/TSettingsStore.h"

namespace
{

constexpr double PointsPerInch = 72.0;
constexpr unsigned Seed = 28;

using TPolyline = std::vector<QPointF>;

struct TSegment {
    QPointF A;
    QPointF B;
    int Line = 0;
};

// Whether a-b and c-d cross at a point inside both (touching ends do not count).
bool Cross(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d)
{
    const auto side = [](const QPointF& p, const QPointF& q, const QPointF& r) {
        return (q.x() - p.x()) * (r.y() - p.y()) - (q.y() - p.y()) * (r.x() - p.x());
    };
    const double d1 = side(c, d, a);
    const double d2 = side(c, d, b);
    const double d3 = side(a, b, c);
    const double d4 = side(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Crossing pairs of segments of different lines. The segments are sorted by their left end
// and swept from left to right, so only segments whose sideways extents overlap are compared.
long long Crossings(const std::vector<TPolyline>& lines)
{
    std::vector<TSegment> segments;
    for (std::size_t line = 0; line < lines.size(); ++line)
        for (std::size_t i = 0; i + 1 < lines[line].size(); ++i) {
            QPointF a = lines[line][i];
            QPointF b = lines[line][i + 1];
            if (a.x() > b.x())
                std::swap(a, b);
            segments.push_back({a, b, static_cast<int>(line)});
        }
    std::sort(segments.begin(), segments.end(),
              [](const TSegment& s, const TSegment& t) { return s.A.x() < t.A.x(); });
    long long total = 0;
    for (std::size_t i = 0; i < segments.size(); ++i)
        for (std::size_t j = i + 1; j < segments.size() && segments[j].A.x() <= segments[i].B.x();
             ++j) {
            const TSegment& s = segments[i];
            const TSegment& t = segments[j];
            if (s.Line == t.Line)
                continue;
            if (std::max(s.A.y(), s.B.y()) < std::min(t.A.y(), t.B.y()) ||
                std::max(t.A.y(), t.B.y()) < std::min(s.A.y(), s.B.y()))
                continue;
            total += Cross(s.A, s.B, t.A, t.B);
        }
    return total;
}

struct TSchema {
    std::vector<int> Columns;
    std::vector<std::pair<int, int>> References; // referring, referred
};

TSchema RandomSchema(int tables)
{
    std::mt19937 random(Seed);
    std::uniform_int_distribution<int> columns(2, 12);
    std::uniform_int_distribution<int> table(0, tables - 1);
    TSchema schema;
    for (int i = 0; i < tables; ++i)
        schema.Columns.push_back(columns(random));
    while (static_cast<int>(schema.References.size()) < 2 * tables) {
        const int from = table(random);
        const int to = table(random);
        if (from != to)
            schema.References.emplace_back(from, to);
    }
    return schema;
}

AnsiString TableName(int i)
{
    return "t" + std::to_string(i);
}

struct TDrawn {
    std::vector<QRect> Boxes;
    std::vector<TPolyline> Lines;
    double LayoutMs = 0;
};

// The schema as the window's view lays it out, and its lines as the panel paints them.
TDrawn WindowLines(const TSchema& schema)
{
    QWidget parent;
    TObjectModel model;
    TERDiagram diagram(&model, &parent);
    const auto start = std::chrono::steady_clock::now();
    model.Lock();
    TUnitPackage* unit = model.RootPackage()->AddUnit("");
    std::vector<TERTable*> tables;
    for (std::size_t i = 0; i < schema.Columns.size(); ++i) {
        tables.push_back(unit->AddClass(TableName(static_cast<int>(i))));
        for (int c = 0; c < schema.Columns[i]; ++c)
            tables.back()->AddColumn("c" + std::to_string(c))->TypeText = "INTEGER";
    }
    for (const auto& [from, to] : schema.References)
        tables[from]->AddRefersTo(tables[to]);
    model.Unlock();
    TDrawn drawn;
    drawn.LayoutMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (std::size_t i = 0; i < schema.Columns.size(); ++i)
        drawn.Boxes.push_back(diagram.GetBox(TableName(static_cast<int>(i)))->Bounds());
    for (const TConnection& connection : diagram.Panel->Connections()) {
        const QPolygon line = TDiagramConnections::DrawnLine(connection);
        drawn.Lines.emplace_back(line.begin(), line.end());
    }
    return drawn;
}

// The same boxes at the same sizes for dot, referred tables above the ones referring to them.
std::string DotSource(const TSchema& schema, const std::vector<QRect>& boxes)
{
    std::ostringstream dot;
    dot << "digraph schema {\nnode [shape=box, fixedsize=true, label=\"\"];\n";
    for (std::size_t i = 0; i < boxes.size(); ++i)
        dot << 'n' << i << " [width=" << boxes[i].width() / PointsPerInch
            << ", height=" << boxes[i].height() / PointsPerInch << "];\n";
    for (const auto& [from, to] : schema.References)
        dot << 'n' << to << " -> n" << from << ";\n";
    dot << "}\n";
    return dot.str();
}

// dot's routes in its plain output: each edge's points, as polyline corners (the curve's
// control points lie on the polyline), from tail to head.
std::vector<TPolyline> DotLines(const std::string& plain)
{
    std::vector<TPolyline> lines;
    std::istringstream text(plain);
    std::string line;
    while (std::getline(text, line)) {
        std::istringstream words(line);
        std::string kind;
        std::string tail;
        std::string head;
        int points = 0;
        words >> kind;
        if (kind != "edge")
            continue;
        words >> tail >> head >> points;
        TPolyline route;
        for (int p = 0; p < points; ++p) {
            double x = 0;
            double y = 0;
            words >> x >> y;
            route.emplace_back(x * PointsPerInch, y * PointsPerInch);
        }
        lines.push_back(route);
    }
    return lines;
}

// The options of the layout bench, so that dot finishes a thousand tables in minutes; its
// lines are routed as polylines through its own placeholders, the peer of ours.
const QStringList DotOptions = {"-Tplain", "-Gnslimit=0.01", "-Gnslimit1=2", "-Gmclimit=0.1",
                                "-Gsplines=polyline"};

bool RunDot(const std::string& source, std::vector<TPolyline>& lines, double& ms)
{
    QTemporaryDir folder;
    const QString input = folder.filePath("schema.dot");
    std::ofstream(input.toStdString()) << source;
    QProcess dot;
    const auto start = std::chrono::steady_clock::now();
    dot.start("dot", DotOptions + QStringList{input});
    if (!dot.waitForFinished(600000) || dot.exitCode() != 0) {
        std::fprintf(stderr, "dot failed: %s\n", dot.readAllStandardError().constData());
        dot.kill();
        return false;
    }
    ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    lines = DotLines(dot.readAllStandardOutput().toStdString());
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication application(argc, argv);
    QTemporaryDir settings;
    TSettingsStore::SetFolder(settings.path().toStdString());
    int status = 0;
    for (const int tables : {100, 1000}) {
        const TSchema schema = RandomSchema(tables);
        const TDrawn ours = WindowLines(schema);
        const long long drawn = Crossings(ours.Lines);
        std::printf("diagram_crossings_drawn_%d: %lld\n", tables, drawn);
        std::printf("diagram_layout_%d_ms: %.1f\n", tables, ours.LayoutMs);
        std::vector<TPolyline> dotLines;
        double dotMs = 0;
        if (!RunDot(DotSource(schema, ours.Boxes), dotLines, dotMs)) {
            status = 1;
            continue;
        }
        const long long peer = Crossings(dotLines);
        std::printf("diagram_crossings_dot_%d: %lld\n", tables, peer);
        std::printf("diagram_dot_%d_ms: %.1f\n", tables, dotMs);
        std::printf("diagram_crossings_drawn_ratio_%d: %.3f\n", tables,
                    peer ? static_cast<double>(drawn) / peer : 0.0);
    }
    return status;
}
