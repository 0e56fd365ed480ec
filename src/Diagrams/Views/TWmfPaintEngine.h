#pragma once

#include <QByteArray>
#include <QPaintEngine>
#include <QTransform>

// Turns painting into metafile records for TWmfWriter. Coordinates are device pixels after the
// painter's transform, rounded to 16-bit integers.
class TWmfPaintEngine : public QPaintEngine
{
  public:
    TWmfPaintEngine(int width, int height);

    bool begin(QPaintDevice* device) override;
    bool end() override;
    void updateState(const QPaintEngineState& state) override;
    void drawRects(const QRectF* rects, int count) override;
    void drawLines(const QLineF* lines, int count) override;
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
    void drawPath(const QPainterPath& path) override;
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override;
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {}
    Type type() const override { return User; }

    // The file: placeable header, metafile header, the records and the end record.
    QByteArray File() const;

  private:
    void Record(quint16 function, const QList<qint16>& words);
    void RecordBytes(quint16 function, const QByteArray& parameters);
    void ReplaceObject(int slot, quint16 createFunction, const QByteArray& parameters);
    void SelectPen(const QPen& pen);
    void SelectBrush(const QBrush& brush);
    void SelectFont(const QFont& font);
    QPoint Map(const QPointF& point) const;

    int width_;
    int height_;
    QByteArray records_;
    quint32 maxRecordWords_ = 0;
    bool created_[3] = {false, false, false};
    QTransform transform_;
    QPen pen_;
    QBrush brush_;
    QColor textColor_;
};
