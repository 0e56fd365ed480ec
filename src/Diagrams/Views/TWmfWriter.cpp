/*
 * A paint device whose painting goes into its own TWmfPaintEngine, which is created at the
 * device's size. It reports a 96-dpi device of that size. Bytes and Save take the finished file
 * from the engine.
 */
#include "Diagrams/Views/TWmfWriter.h"

#include "Diagrams/Views/TWmfPaintEngine.h"
#include "core/Exception.h"
#include "core/settings/AtomicFile.h"

TWmfWriter::TWmfWriter(int width, int height)
    : width_(width), height_(height), engine_(std::make_unique<TWmfPaintEngine>(width, height))
{
}

TWmfWriter::~TWmfWriter() = default;

QPaintEngine* TWmfWriter::paintEngine() const
{
    return engine_.get();
}

QByteArray TWmfWriter::Bytes() const
{
    return engine_->File();
}

void TWmfWriter::Save(const AnsiString& fileName) const
{
    // The file content is built from the engine at the moment of the call.
    AtomicFile::Save(fileName, Bytes(), AtomicFile::TAccess::Shared);
}

int TWmfWriter::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return width_;
    case PdmHeight:
        return height_;
    case PdmWidthMM:
        // Millimetres at 96 dpi: pixels times 25.4 / 96, done in integers as 254 / 960. For
        // example, 960 pixels gives 254 mm.
        return width_ * 254 / 960;
    case PdmHeightMM:
        return height_ * 254 / 960;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDepth:
        return 32;
    case PdmNumColors:
        return 0x7FFFFFFF;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return 0;
    }
}
