// The layered diagram layout on a seeded random schema of 1,000 tables and 2,000 references,
// against Graphviz dot on the same graph: time and line crossings, both counted the same way
// (straight segments between the box centres of neighbouring rows, through the points where a
// line passes a row), and how the time grows from 500 to 1,000 to 2,000 tables.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <QProcess>
#include <QTemporaryDir>

#include "Diagrams/Layout/ILayoutPanel.h"
#include "Diagrams/Layout/TSugiyamaLayout.h"

namespace
{

constexpr double PointsPerInch = 72.0;

class TSchemaPanel : public ILayoutPanel
{
  public:
    std::vector<TLayoutBox> Boxes;
    std::vector<TLayoutConnection> Connections;

    std::vector<TLayoutBox> GetManagedObjects() const override { return Boxes; }
    std::vector<TLayoutConnection> GetConnections() const override { return Connections; }
    void MoveBox(int index, int left, int top) override
    {
        Boxes[index].Left = left;
        Boxes[index].Top = top;
    }
    void RouteConnections(const std::vector<TLayoutRoute>&) override {}
};

// Tables of 2 to 12 columns; each reference joins two different tables.
TSchemaPanel RandomSchema(int tables, int references, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> width(120, 240);
    std::uniform_int_distribution<int> columns(2, 12);
    std::uniform_int_distribution<int> table(0, tables - 1);
    TSchemaPanel panel;
    for (int i = 0; i < tables; ++i)
        panel.Boxes.push_back({true, 0, 0, width(random), 20 + 14 * columns(random)});
    while (static_cast<int>(panel.Connections.size()) < references) {
        const int from = table(random);
        const int to = table(random);
        if (from != to)
            panel.Connections.push_back({from, to});
    }
    return panel;
}

// Segments between row k and row k + 1, as (x in row k, x in row k + 1).
using TRowSegments = std::map<int, std::vector<std::pair<double, double>>>;

// Pairs of segments whose ends stand in opposite order in the two rows; segments that share
// an end never cross.
long long Crossings(const TRowSegments& rows)
{
    long long total = 0;
    for (const auto& [row, given] : rows) {
        std::vector<std::pair<double, double>> segments = given;
        std::sort(segments.begin(), segments.end());
        for (std::size_t i = 0; i < segments.size(); ++i)
            for (std::size_t j = i + 1; j < segments.size(); ++j)
                if (segments[i].first < segments[j].first &&
                    segments[i].second > segments[j].second)
                    ++total;
    }
    return total;
}

double Milliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

struct TResult {
    double Ms = 0;
    long long Crossings = 0;
};

TResult OurLayout(const TSchemaPanel& schema)
{
    TSchemaPanel panel = schema;
    TSugiyamaLayout layout(&panel);
    const auto start = std::chrono::steady_clock::now();
    layout.Execute();
    TResult result{Milliseconds(start), 0};
    TRowSegments rows;
    const TLayerList& layers = layout.Layers();
    for (std::size_t k = 0; k + 1 < layers.size(); ++k)
        for (const TNode* node : layers[k])
            for (const TEdge& edge : node->OutEdges)
                rows[static_cast<int>(k)].emplace_back(node->Centre(), edge.Target->Centre());
    result.Crossings = Crossings(rows);
    return result;
}

// Best of several runs of each schema after one unmeasured run, the same for every size: the
// first run of a size also pays for the heap growing to it. The sizes take turns, so a spell
// of other work on the machine falls on all of them alike.
std::vector<double> OurBestMs(const std::vector<TSchemaPanel>& schemas, int runs)
{
    std::vector<double> best(schemas.size(), 1e300);
    for (int run = 0; run <= runs; ++run)
        for (std::size_t i = 0; i < schemas.size(); ++i) {
            const double ms = OurLayout(schemas[i]).Ms;
            if (run > 0)
                best[i] = std::min(best[i], ms);
        }
    return best;
}

std::string DotSource(const TSchemaPanel& schema)
{
    std::ostringstream dot;
    dot << "digraph schema {\nnode [shape=box, fixedsize=true, label=\"\"];\n";
    for (std::size_t i = 0; i < schema.Boxes.size(); ++i)
        dot << 'n' << i << " [width=" << schema.Boxes[i].Width / PointsPerInch
            << ", height=" << schema.Boxes[i].Height / PointsPerInch << "];\n";
    // Referred tables above the tables that refer to them, as in our layout.
    for (const TLayoutConnection& c : schema.Connections)
        dot << 'n' << c.To << " -> n" << c.From << ";\n";
    dot << "}\n";
    return dot.str();
}

// x where a polyline first reaches height y.
double XAt(const std::vector<std::pair<double, double>>& line, double y)
{
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const auto [x0, y0] = line[i];
        const auto [x1, y1] = line[i + 1];
        if ((y0 - y) * (y1 - y) <= 0 && y0 != y1)
            return x0 + (x1 - x0) * (y - y0) / (y1 - y0);
    }
    return line.back().first;
}

// Reads dot's plain output: rows are the distinct node centre heights, top first; each edge
// runs from its tail centre through its control points to its head centre.
TRowSegments DotRows(const std::string& plain)
{
    std::map<std::string, std::pair<double, double>> centre;
    std::vector<std::vector<std::string>> edges;
    std::istringstream lines(plain);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (!w.empty() && w[0] == "node")
            centre[w[1]] = {std::stod(w[2]), std::stod(w[3])};
        else if (!w.empty() && w[0] == "edge")
            edges.push_back(w);
    }
    std::vector<double> heights;
    for (const auto& [name, at] : centre)
        heights.push_back(at.second);
    std::sort(heights.begin(), heights.end(), std::greater<>());
    heights.erase(std::unique(heights.begin(), heights.end(),
                              [](double a, double b) { return std::abs(a - b) < 1e-3; }),
                  heights.end());
    const auto rowOf = [&heights](double y) {
        return static_cast<int>(std::find_if(heights.begin(), heights.end(),
                                             [y](double h) { return std::abs(h - y) < 1e-3; }) -
                                heights.begin());
    };
    TRowSegments rows;
    for (const auto& w : edges) {
        const auto tail = centre[w[1]];
        const auto head = centre[w[2]];
        std::vector<std::pair<double, double>> route{tail};
        const int points = std::stoi(w[3]);
        for (int p = 0; p < points; ++p)
            route.emplace_back(std::stod(w[4 + 2 * p]), std::stod(w[5 + 2 * p]));
        route.push_back(head);
        int top = rowOf(tail.second);
        int bottom = rowOf(head.second);
        if (top > bottom) {
            std::swap(top, bottom);
            std::reverse(route.begin(), route.end());
        }
        for (int k = top; k < bottom; ++k)
            rows[k].emplace_back(XAt(route, heights[k]), XAt(route, heights[k + 1]));
    }
    return rows;
}

// dot's options: with its defaults it does not finish this graph in 20 CPU-minutes, nearly all
// of it in the network simplex that places the boxes sideways on its 300-odd rows of some 90,000
// placeholders. nslimit=0.01 bounds those exchanges, nslimit1=2 bounds the ones of its ranking to
// twice its box count, mclimit=0.1 cuts its crossing passes to a tenth (our ordering also
// stops once it settles). Its lines are still routed through its placeholders (polyline), so its
// crossings are counted through the same points as ours; straight lines from end to end would count
// far more crossings against it. The routing is most of what remains of its time.
const QStringList DotOptions = {"-Tplain", "-Gnslimit=0.01", "-Gnslimit1=2", "-Gmclimit=0.1",
                                "-Gsplines=polyline"};

// Even so dot runs for minutes on a graph this size; the bench stops waiting after this.
constexpr int DotLimitMs = 300000;

TResult DotLayout(const TSchemaPanel& schema, bool& finished)
{
    QTemporaryDir folder;
    const QString input = folder.filePath("schema.dot");
    std::ofstream(input.toStdString()) << DotSource(schema);
    QProcess dot;
    const auto start = std::chrono::steady_clock::now();
    dot.start("dot", DotOptions + QStringList{input});
    finished = dot.waitForFinished(DotLimitMs);
    if (!finished) {
        dot.kill();
        dot.waitForFinished();
        return {Milliseconds(start), 0};
    }
    TResult result{Milliseconds(start), 0};
    if (dot.exitStatus() != QProcess::NormalExit || dot.exitCode() != 0) {
        std::fprintf(stderr, "dot failed: %s\n", dot.readAllStandardError().constData());
        return result;
    }
    result.Crossings = Crossings(DotRows(dot.readAllStandardOutput().toStdString()));
    return result;
}

} // namespace

int main()
{
    // Lines go out as they are measured: dot may take minutes on the whole graph.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    constexpr unsigned Seed = 28;
    constexpr int Runs = 5;
    const TSchemaPanel schema = RandomSchema(1000, 2000, Seed);
    const TResult ours = OurLayout(schema);
    const std::vector<double> ms =
        OurBestMs({RandomSchema(500, 1000, Seed), schema, RandomSchema(2000, 4000, Seed)}, Runs);
    const double half = ms[0];
    const double oursMs = ms[1];
    const double twice = ms[2];
    std::printf("layout_1000_ms: %.1f\n", oursMs);
    std::printf("layout_1000_crossings: %lld\n", ours.Crossings);
    std::printf("layout_500_ms: %.1f\n", half);
    std::printf("layout_2000_ms: %.1f\n", twice);
    std::printf("layout_doubling_ratio: %.2f\n", std::max(oursMs / half, twice / oursMs));

    bool finished = false;
    const TResult dot = DotLayout(schema, finished);
    std::printf("layout_dot_1000_finished: %d\n", finished ? 1 : 0);
    if (!finished) {
        // Only a bound: dot was stopped at the limit, before it placed anything.
        std::printf("layout_dot_1000_ms_at_least: %.1f\n", dot.Ms);
        std::printf("layout_time_ratio_at_most: %.4f\n", oursMs / dot.Ms);
        return 0;
    }
    std::printf("layout_dot_1000_ms: %.1f\n", dot.Ms);
    std::printf("layout_dot_1000_crossings: %lld\n", dot.Crossings);
    std::printf("layout_time_ratio: %.5f\n", oursMs / dot.Ms);
    std::printf("layout_crossings_ratio: %.3f\n",
                dot.Crossings ? static_cast<double>(ours.Crossings) / dot.Crossings : 0.0);
    return 0;
}
