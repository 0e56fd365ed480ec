#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>
#include <QTextItem>
#include <QWidget>

// The texts a widget's painting draws, in the order it draws them, read from the painting itself
// (not from the widget's properties).
namespace DrawnText
{
class TRecorder : public QPaintEngine
{
  public:
    QStringList Texts;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // Shapes are not read (Qt's own fallbacks for them call each other).
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { Texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }
};

class TDevice : public QPaintDevice
{
  public:
    explicit TDevice(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &recorder_; }
    QStringList Texts() const { return recorder_.Texts; }

  protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        default:
            return 0;
        }
    }

  private:
    QSize size_;
    mutable TRecorder recorder_;
};

inline QStringList Of(QWidget* widget)
{
    TDevice device(widget->size());
    widget->render(&device);
    return device.Texts();
}
} // namespace DrawnText
