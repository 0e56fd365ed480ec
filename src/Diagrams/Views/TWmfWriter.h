#pragma once

#include <memory>

#include <QByteArray>
#include <QPaintDevice>

#include "core/AnsiString.h"

class TWmfPaintEngine;

// A paint device that records what is painted on it as a Windows metafile: a placeable
// header, then pens, brushes, fonts, rectangles, lines, polygons and text in the file's
// records. Pictures are left out. Qt has no writer of this format.
class TWmfWriter : public QPaintDevice
{
  public:
    TWmfWriter(int width, int height);
    ~TWmfWriter() override;

    QPaintEngine* paintEngine() const override;
    // The whole file; valid once painting has ended.
    QByteArray Bytes() const;
    void Save(const AnsiString& fileName) const;

  protected:
    int metric(PaintDeviceMetric metric) const override;

  private:
    int width_;
    int height_;
    std::unique_ptr<TWmfPaintEngine> engine_;
};
