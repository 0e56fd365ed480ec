/*
 * Records painter calls as Windows metafile records in records_ and then wraps them in a file.
 * begin writes the window set-up and selects a default pen, brush and font. updateState turns
 * later state changes into object records. Pens, brushes and fonts each live in a fixed slot,
 * which is deleted before it is recreated, so the file never holds more than three objects. The
 * draw calls map points through the current transform and clamp them to 16 bits. File joins the
 * headers, the records and the end record.
 */
#include "Diagrams/Views/TWmfPaintEngine.h"

#include <QPainterPath>
#include <QTextItem>

namespace
{
// Record functions of the metafile format.
constexpr quint16 MetaSetBkMode = 0x0102;
constexpr quint16 MetaSetTextAlign = 0x012E;
constexpr quint16 MetaSelectObject = 0x012D;
constexpr quint16 MetaDeleteObject = 0x01F0;
constexpr quint16 MetaSetWindowOrg = 0x020B;
constexpr quint16 MetaSetWindowExt = 0x020C;
constexpr quint16 MetaSetTextColor = 0x0209;
constexpr quint16 MetaLineTo = 0x0213;
constexpr quint16 MetaMoveTo = 0x0214;
constexpr quint16 MetaCreatePen = 0x02FA;
constexpr quint16 MetaCreateFont = 0x02FB;
constexpr quint16 MetaCreateBrush = 0x02FC;
constexpr quint16 MetaPolygon = 0x0324;
constexpr quint16 MetaPolyline = 0x0325;
constexpr quint16 MetaRectangle = 0x041B;
constexpr quint16 MetaTextOut = 0x0521;
constexpr int PenSlot = 0;
constexpr int BrushSlot = 1;
constexpr int FontSlot = 2;

// Red goes in the low byte. For example, Gold (0xE0, 0xB0, 0x20) becomes 0x0020B0E0.
quint32 ColorRef(const QColor& color)
{
    return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
}

// Appends little-endian values to a record's bytes.
class TWords
{
  public:
    explicit TWords(QByteArray& bytes) : bytes_(bytes) {}
    template <class Value> TWords& operator<<(Value value)
    {
        for (size_t i = 0; i < sizeof(Value); ++i)
            bytes_.append(char((quint64(value) >> (8 * i)) & 0xFF));
        return *this;
    }

  private:
    QByteArray& bytes_;
};

// Any coordinate past the 16-bit range is pinned to its limit, so 40000 becomes 32767 and -40000
// becomes -32768.
qint16 Clamp16(int value)
{
    return static_cast<qint16>(std::clamp(value, -32768, 32767));
}
} // namespace

TWmfPaintEngine::TWmfPaintEngine(int width, int height)
    : QPaintEngine(AllFeatures), width_(width), height_(height)
{
}

bool TWmfPaintEngine::begin(QPaintDevice*)
{
    records_.clear();
    maxRecordWords_ = 0;
    Record(MetaSetWindowOrg, {0, 0});
    // Metafile records list their parameters in reverse order, so height comes before width. A
    // 1000 x 500 picture records {500, 1000}.
    Record(MetaSetWindowExt, {Clamp16(height_), Clamp16(width_)});
    Record(MetaSetBkMode, {1});
    Record(MetaSetTextAlign, {24});
    SelectPen(QPen(Qt::black));
    SelectBrush(QBrush(Qt::white));
    SelectFont(QFont());
    return true;
}

bool TWmfPaintEngine::end()
{
    return true;
}

void TWmfPaintEngine::Record(quint16 function, const QList<qint16>& words)
{
    QByteArray parameters;
    TWords out(parameters);
    for (qint16 word : words)
        out << word;
    RecordBytes(function, parameters);
}

void TWmfPaintEngine::RecordBytes(quint16 function, const QByteArray& parameters)
{
    QByteArray padded = parameters;
    if (padded.size() % 2)
        padded.append('\0');
    // A record's size counts its 16-bit words, including the 3-word header of size and function. A
    // rectangle with 4 parameter words is 7 words long. maxRecordWords_ tracks the largest record
    // for the file header.
    const quint32 words = 3 + padded.size() / 2;
    maxRecordWords_ = std::max(maxRecordWords_, words);
    TWords out(records_);
    out << words << function;
    records_.append(padded);
}

void TWmfPaintEngine::ReplaceObject(int slot, quint16 createFunction, const QByteArray& parameters)
{
    // A new object takes the lowest free slot: delete the old one of its kind first.
    if (created_[slot])
        Record(MetaDeleteObject, {qint16(slot)});
    RecordBytes(createFunction, parameters);
    created_[slot] = true;
    Record(MetaSelectObject, {qint16(slot)});
}

void TWmfPaintEngine::SelectPen(const QPen& pen)
{
    pen_ = pen;
    QByteArray parameters;
    TWords out(parameters);
    quint16 style = 0;
    if (pen.style() == Qt::NoPen)
        style = 5;
    else if (pen.style() == Qt::DotLine)
        style = 2;
    else if (pen.style() == Qt::DashLine)
        style = 1;
    // Only no pen, dotted and dashed get their own style codes; every other Qt style is written as
    // 0. The width is at least 1.
    out << style << qint16(std::max(1, pen.width())) << qint16(0) << ColorRef(pen.color());
    ReplaceObject(PenSlot, MetaCreatePen, parameters);
}

void TWmfPaintEngine::SelectBrush(const QBrush& brush)
{
    brush_ = brush;
    QByteArray parameters;
    TWords out(parameters);
    // A brush with no style is written as style 1, and every other brush as 0.
    const quint16 style = brush.style() == Qt::NoBrush ? 1 : 0;
    out << style << ColorRef(brush.color()) << quint16(0);
    ReplaceObject(BrushSlot, MetaCreateBrush, parameters);
}

void TWmfPaintEngine::SelectFont(const QFont& font)
{
    QByteArray parameters;
    TWords out(parameters);
    // A pixel size is used when the font has one; otherwise points are converted at 96 per inch.
    // For example, 9 pt gives qRound(12.0) = 12. The height is written negated.
    const int pixels =
        font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * 96 / 72);
    out << qint16(-pixels) << qint16(0) << qint16(0) << qint16(0) << qint16(font.bold() ? 700 : 400)
        << quint8(font.italic()) << quint8(0) << quint8(0) << quint8(0) << quint8(0) << quint8(0)
        << quint8(0) << quint8(0);
    // The face name is cut to 31 Latin-1 bytes and ended with a zero byte.
    QByteArray face = font.family().toLatin1().left(31);
    face.append('\0');
    parameters.append(face);
    ReplaceObject(FontSlot, MetaCreateFont, parameters);
}

void TWmfPaintEngine::updateState(const QPaintEngineState& state)
{
    const QPaintEngine::DirtyFlags flags = state.state();
    if (flags & DirtyTransform)
        transform_ = state.transform();
    // A pen or brush is recorded only when it differs from the one already selected, which keeps
    // repeated state updates out of the file. A dirty font is always recorded again.
    if (flags & DirtyPen && state.pen() != pen_)
        SelectPen(state.pen());
    if (flags & DirtyBrush && state.brush() != brush_)
        SelectBrush(state.brush());
    if (flags & DirtyFont)
        SelectFont(state.font());
}

QPoint TWmfPaintEngine::Map(const QPointF& point) const
{
    return transform_.map(point).toPoint();
}

void TWmfPaintEngine::drawRects(const QRectF* rects, int count)
{
    for (int i = 0; i < count; ++i) {
        const QPoint topLeft = Map(rects[i].topLeft());
        const QPoint bottomRight = Map(rects[i].bottomRight());
        // The format leaves out the right and bottom edges; Qt's outline includes them.
        const int extra = pen_.style() == Qt::NoPen ? 0 : 1;
        // Parameters are in reverse order. With a pen, a rectangle from (10,10) to (20,30) records
        // bottom 31 and right 21, so its outline still reaches Qt's far edges.
        Record(MetaRectangle, {Clamp16(bottomRight.y() + extra), Clamp16(bottomRight.x() + extra),
                               Clamp16(topLeft.y()), Clamp16(topLeft.x())});
    }
}

void TWmfPaintEngine::drawLines(const QLineF* lines, int count)
{
    for (int i = 0; i < count; ++i) {
        const QPoint from = Map(lines[i].p1());
        const QPoint to = Map(lines[i].p2());
        Record(MetaMoveTo, {Clamp16(from.y()), Clamp16(from.x())});
        Record(MetaLineTo, {Clamp16(to.y()), Clamp16(to.x())});
    }
}

void TWmfPaintEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode)
{
    // The point count comes first, followed by x,y pairs in drawing order.
    QList<qint16> words{qint16(count)};
    for (int i = 0; i < count; ++i) {
        const QPoint point = Map(points[i]);
        words << Clamp16(point.x()) << Clamp16(point.y());
    }
    Record(mode == PolylineMode ? MetaPolyline : MetaPolygon, words);
}

void TWmfPaintEngine::drawPath(const QPainterPath& path)
{
    // A path is flattened into polygons, one per subpath, so curves become straight segments.
    for (const QPolygonF& polygon : path.toSubpathPolygons())
        drawPolygon(polygon.constData(), int(polygon.size()), OddEvenMode);
}

void TWmfPaintEngine::drawTextItem(const QPointF& p, const QTextItem& textItem)
{
    // The colour is recorded only when the pen's colour changes. textColor_ starts as an invalid
    // colour, so the first text always sets it.
    if (textColor_ != pen_.color()) {
        textColor_ = pen_.color();
        const quint32 color = ColorRef(textColor_);
        Record(MetaSetTextColor, {qint16(color & 0xFFFF), qint16(color >> 16)});
    }
    QByteArray text = textItem.text().toLatin1();
    const QPoint at = Map(p);
    QByteArray parameters;
    TWords out(parameters);
    // The byte count written is the unpadded length. The text is then padded to whole words, and y
    // and x follow it.
    out << quint16(text.size());
    if (text.size() % 2)
        text.append('\0');
    parameters.append(text);
    TWords tail(parameters);
    tail << Clamp16(at.y()) << Clamp16(at.x());
    RecordBytes(MetaTextOut, parameters);
}

QByteArray TWmfPaintEngine::File() const
{
    QByteArray file;
    TWords out(file);
    // Placeable header: key, handle, bounds, units per inch, reserved, checksum of its words.
    const quint16 header[10] = {
        0xCDD7, 0x9AC6, 0, 0, 0, quint16(Clamp16(width_)), quint16(Clamp16(height_)), 96, 0, 0};
    // The checksum is the XOR of the ten header words and is written right after them.
    quint16 checksum = 0;
    for (quint16 word : header)
        checksum ^= word;
    for (quint16 word : header)
        out << word;
    out << checksum;
    // The total size counts the 9-word metafile header, the records in words and the 3-word end
    // record.
    const quint32 totalWords = 9 + records_.size() / 2 + 3;
    out << quint16(1) << quint16(9) << quint16(0x0300) << totalWords << quint16(3)
        << std::max<quint32>(maxRecordWords_, 3) << quint16(0);
    file.append(records_);
    // The end record is 3 words long with function 0.
    out << quint32(3) << quint16(0);
    return file;
}
