// Line crossings as the diagram window paints them, against Graphviz dot's routes of the same
// schema: seeded random schemas of 100 and 1,000 tables of 2 to 12 columns with two references
// per table, laid out by the window's own view; each painted line (from its start on one box,
// through its bends, to its arrowhead on the other) against every other, and each of dot's
// polyline routes between the same boxes, at their drawn sizes, against every other. Two lines
// cross where two of their segments cross properly; lines that only meet at a box do not.
// Also the shape of those diagrams and of a shop's 30 tables, 25 of them referring to one
// customer table (the longer side over the shorter), and the time to save the whole 1,000-table
// random diagram as a PNG picture (one bit: it is more than 16,000 pixels wide or high).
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

#include "DiagramPicture.h"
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

// A shop's 30 tables: 0 is the customer, 1 to 4 (category, product, staff, plan) refer to no
// customer, the 25 others do (the last one twice), some of them to each other too.
TSchema ShopSchema()
{
    TSchema schema;
    schema.Columns = {8, 3, 6, 3, 3, 5, 5, 6, 5, 5, 6, 3, 4, 5, 3,
                      4, 3, 5, 5, 5, 5, 5, 4, 4, 2, 4, 3, 4, 4, 4};
    for (int i = 5; i < 30; ++i)
        schema.References.emplace_back(i, 0);
    schema.References.emplace_back(29, 0);
    const std::pair<int, int> others[] = {{1, 1},   {2, 1},  {6, 5},   {7, 6},   {7, 2},   {8, 6},
                                          {9, 8},   {10, 6}, {10, 5},  {12, 11}, {12, 2},  {13, 2},
                                          {15, 14}, {15, 2}, {17, 16}, {18, 3},  {19, 18}, {19, 3},
                                          {20, 4},  {21, 9}, {22, 7},  {23, 3}};
    schema.References.insert(schema.References.end(), std::begin(others), std::end(others));
    return schema;
}

AnsiString TableName(int i)
{
    return "t" + std::to_string(i);
}

// The schema as the window's view lays it out.
struct TLaidOut {
    QWidget Parent;
    TObjectModel Model;
    TERDiagram Diagram{&Model, &Parent};
    double LayoutMs = 0;

    explicit TLaidOut(const TSchema& schema)
    {
        const auto start = std::chrono::steady_clock::now();
        Model.Lock();
        TUnitPackage* unit = Model.RootPackage()->AddUnit("");
        std::vector<TERTable*> tables;
        for (std::size_t i = 0; i < schema.Columns.size(); ++i) {
            tables.push_back(unit->AddClass(TableName(static_cast<int>(i))));
            for (int c = 0; c < schema.Columns[i]; ++c)
                tables.back()->AddColumn("c" + std::to_string(c))->TypeText = "INTEGER";
        }
        for (const auto& [from, to] : schema.References)
            tables[from]->AddRefersTo(tables[to]);
        Model.Unlock();
        LayoutMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
    }

    // The longer side of the laid-out diagram over the shorter.
    double AspectRatio() const
    {
        const QSize size = Diagram.GetDiagramSize();
        return static_cast<double>(std::max(size.width(), size.height())) /
               std::max(1, std::min(size.width(), size.height()));
    }
};

struct TDrawn {
    std::vector<QRect> Boxes;
    std::vector<TPolyline> Lines;
};

// The boxes and the lines as the panel paints them.
TDrawn WindowLines(const TSchema& schema, const TLaidOut& laidOut)
{
    TDrawn drawn;
    for (std::size_t i = 0; i < schema.Columns.size(); ++i)
        drawn.Boxes.push_back(laidOut.Diagram.GetBox(TableName(static_cast<int>(i)))->Bounds());
    for (const TConnection& connection : laidOut.Diagram.Panel->Connections()) {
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
    std::printf("diagram_aspect_ratio_30: %.2f\n", TLaidOut(ShopSchema()).AspectRatio());
    int status = 0;
    for (const int tables : {100, 1000}) {
        const TSchema schema = RandomSchema(tables);
        TLaidOut laidOut(schema);
        std::printf("diagram_aspect_ratio_%d: %.2f\n", tables, laidOut.AspectRatio());
        const TDrawn ours = WindowLines(schema, laidOut);
        const long long drawn = Crossings(ours.Lines);
        std::printf("diagram_crossings_drawn_%d: %lld\n", tables, drawn);
        std::printf("diagram_layout_%d_ms: %.1f\n", tables, laidOut.LayoutMs);
        if (tables == 1000)
            PrintPictureTimes(laidOut.Diagram, "random_1000");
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
