/*
 * Checks the lines a diagram panel draws against the routes it keeps, in three places: the panel's
 * own area and box borders, a rendered picture, and a parsed metafile. Each check walks the
 * panel's connections, skips those with a hidden box, takes the route from DrawnLine and turns
 * every failing line into one text entry. An empty result means every shown line passed.
 */
#include "Diagrams/DrawnLines.h"

#include <algorithm>

#include <QDataStream>

#include "Diagrams/Components/TConnectionGeometry.h"
#include "Diagrams/Components/TDiagramConnections.h"
#include "Diagrams/Components/TERBox.h"
#include "Diagrams/Model/TModelEntity.h"

namespace DrawnLines
{
namespace
{
constexpr quint16 MetaPolyline = 0x0325;

std::string NameOf(const TConnection& connection)
{
    return connection.FromControl->Entity()->Name() + " -> " +
           connection.ToControl->Entity()->Name();
}

std::string Text(const QPoint& point)
{
    return "(" + std::to_string(point.x()) + ", " + std::to_string(point.y()) + ")";
}

// The lines the panel paints: those whose boxes are both shown.
template <class Check> std::vector<std::string> Each(const TDiagramConnections& panel, Check check)
{
    std::vector<std::string> wrong;
    for (const TConnection& connection : panel.Connections()) {
        if (!connection.FromControl->Visible() || !connection.ToControl->Visible())
            continue;
        // A check returns an empty string for a line it accepts and the reason otherwise.
        const std::string why = check(TDiagramConnections::DrawnLine(connection));
        if (!why.empty())
            wrong.push_back(NameOf(connection) + ": " + why);
    }
    return wrong;
}

bool DarkNear(const QImage& picture, const QPoint& at)
{
    // Looks at the 3 by 3 pixels around the point, skipping any outside the picture, and takes any
    // grey level under 128 as painted, so a line drawn one pixel off still counts.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (picture.rect().contains(p) && qGray(picture.pixel(p)) < 128)
                return true;
        }
    return false;
}
} // namespace

std::vector<std::string> Stray(const TDiagramConnections& panel)
{
    // The area's right and bottom edges are one past its last pixel, as a box's border is.
    const QRect area(0, 0, panel.width() + 1, panel.height() + 1);
    std::vector<std::string> wrong;
    for (const TConnection& connection : panel.Connections()) {
        if (!connection.FromControl->Visible() || !connection.ToControl->Visible())
            continue;
        const QPolygon line = TDiagramConnections::DrawnLine(connection);
        std::string why;
        // Every point and both ends are checked and each failure is appended, so one line can
        // report several reasons.
        for (const QPoint& point : line)
            if (!area.contains(point))
                why += " leaves the diagram at " + Text(point);
        if (!TConnectionGeometry::OnBorder(connection.FromControl->Bounds(), line.first()))
            why += " starts off its box at " + Text(line.first());
        if (!TConnectionGeometry::OnBorder(connection.ToControl->Bounds(), line.last()))
            why += " ends off its box at " + Text(line.last());
        if (!why.empty())
            wrong.push_back(NameOf(connection) + ":" + why);
    }
    return wrong;
}

std::vector<std::string> Unpainted(const TDiagramConnections& panel, const QImage& picture)
{
    return Each(panel, [&picture](const QPolygon& line) {
        for (int i = 0; i + 1 < line.size(); ++i) {
            // For a segment from (0, 0) to (10, 4) the pixel sampled is (5, 2).
            const QPoint middle = (line[i] + line[i + 1]) / 2;
            if (!DarkNear(picture, middle))
                return "nothing painted at " + Text(middle);
        }
        return std::string();
    });
}

TWmfFile ParseWmf(const QByteArray& bytes)
{
    TWmfFile file;
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    // The 22-byte placeable header comes first, then the standard header, both little-endian; only
    // the key, width, height and total size are kept.
    quint16 handle, left, top, inch, checksum;
    quint32 reserved;
    in >> file.Key >> handle >> left >> top >> file.Width >> file.Height >> inch >> reserved >>
        checksum;
    quint16 type, headerWords, version, objects, members;
    quint32 maxRecord;
    in >> type >> headerWords >> version >> file.TotalWords >> objects >> maxRecord >> members;
    // The count starts with the standard header's own size, so it can be compared with the file's
    // total.
    qint64 words = headerWords;
    while (!in.atEnd()) {
        quint32 size;
        quint16 function;
        in >> size >> function;
        // Each record's size includes its own 3 header words; a smaller size or a failed read ends
        // the walk.
        if (size < 3 || in.status() != QDataStream::Ok)
            break;
        file.Functions.push_back(function);
        int skip = int((size - 3) * 2);
        if (function == MetaPolyline) {
            qint16 count;
            in >> count;
            QPolygon polyline;
            for (int i = 0; i < count; ++i) {
                qint16 x, y;
                in >> x >> y;
                polyline << QPoint(x, y);
            }
            file.Polylines.push_back(polyline);
            // The rest of the record after the count word and the points is skipped. A polyline of
            // 2 points has size 3 + 1 + 4 = 8 words, so nothing is left to skip.
            skip -= 2 + 4 * count;
        }
        in.skipRawData(skip);
        words += size;
        // A record of function 0 is counted before it ends the walk.
        if (function == 0)
            break;
    }
    // For a header stating 9 words, one such polyline and a closing record of 3, words is 20 and
    // the file must be 22 + 40 = 62 bytes.
    file.SizesAddUp = words == file.TotalWords && in.atEnd() && 22 + words * 2 == bytes.size();
    return file;
}

std::vector<std::string> MissingFromMetafile(const TDiagramConnections& panel,
                                             const TWmfFile& metafile)
{
    const QRect area(0, 0, metafile.Width + 1, metafile.Height + 1);
    return Each(panel, [&](const QPolygon& line) {
        // A match needs the same points in the same order, so a route stored in the other
        // direction is not found.
        if (std::find(metafile.Polylines.begin(), metafile.Polylines.end(), line) ==
            metafile.Polylines.end())
            return std::string("no polyline of its route");
        for (const QPoint& point : line)
            if (!area.contains(point))
                return "outside the metafile's area at " + Text(point);
        return std::string();
    });
}
} // namespace DrawnLines
