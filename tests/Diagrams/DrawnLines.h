#pragma once

#include <string>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QPolygon>

class TDiagramConnections;

// Where a diagram's lines are painted, on the panel, in a picture and in a metafile, checked
// against the routes the panel keeps for them. Each check lists the lines it finds wrong as
// "from -> to: why".
namespace DrawnLines
{
// Lines that leave the panel's area or do not end on the borders of both of their boxes.
std::vector<std::string> Stray(const TDiagramConnections& panel);

// Lines with a segment that does not show in the picture: no dark pixel at or next to its
// middle.
std::vector<std::string> Unpainted(const TDiagramConnections& panel, const QImage& picture);

// The records of a metafile after its placeable header: each says its size in 16-bit words.
struct TWmfFile {
    quint32 Key = 0;
    quint16 Width = 0;
    quint16 Height = 0;
    quint32 TotalWords = 0;
    std::vector<quint16> Functions;
    std::vector<QPolygon> Polylines;
    bool SizesAddUp = false;
};
TWmfFile ParseWmf(const QByteArray& bytes);

// Lines the metafile has no polyline of, point for point, inside its area.
std::vector<std::string> MissingFromMetafile(const TDiagramConnections& panel,
                                             const TWmfFile& metafile);
} // namespace DrawnLines
