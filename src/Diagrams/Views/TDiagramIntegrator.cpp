#include "Diagrams/Views/TDiagramIntegrator.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "Diagrams/Model/TAbstractPackage.h"
#include "Diagrams/Views/TDiagramLayoutFile.h"
#include "Diagrams/Views/TWmfWriter.h"
#include "core/Exception.h"
#include "core/settings/AtomicFile.h"

namespace
{
// Larger pictures are drawn in gray and kept in one bit, smaller but big ones in 16 bits.
constexpr int MonochromeSide = 16000;
constexpr long long EightBitKilobytes = 32000;

QImage PaintedImage(TDiagramIntegrator& diagram, QImage::Format format, QSize size)
{
    QImage image(size, format);
    if (image.isNull())
        throw Exception("Out of memory for a picture of " + std::to_string(size.width()) + " x " +
                        std::to_string(size.height()) + " pixels.");
    image.fill(Qt::white);
    QPainter painter(&image);
    diagram.PaintTo(painter, 0, 0, false);
    return image;
}

void SaveImage(const QImage& image, const AnsiString& fileName, const char* format)
{
    AtomicFile file(fileName, AtomicFile::TAccess::Shared);
    if (file.open(QIODevice::WriteOnly) && !image.save(&file, format) && !file.Failed())
        throw Exception(AtomicFile::FailureText(fileName, "the picture could not be encoded"));
    file.Commit();
}
} // namespace

TDiagramIntegrator::TDiagramIntegrator(TObjectModel* model, QWidget* parent)
    : TViewIntegrator(model, parent)
{
}

void TDiagramIntegrator::SetVisibilityFilter(TVisibility filter)
{
    if (filter == VisibilityFilter)
        return;
    VisibilityFilter = filter;
    DoOnUpdateToolbar();
    DoOnUpdateZoom();
}

std::unique_ptr<TDiagramLayoutFile> TDiagramIntegrator::GetStorage(bool create)
{
    if (!Package)
        return nullptr;
    AnsiString fileName = Package->GetConfigFile();
    if (fileName.empty())
        fileName = TDiagramLayoutFile::DefaultFileName();
    std::optional<TDiagramLayoutFile> file = TDiagramLayoutFile::Read(fileName);
    if (file)
        return std::make_unique<TDiagramLayoutFile>(std::move(*file));
    return create ? std::make_unique<TDiagramLayoutFile>(TDiagramLayoutFile::FromText(""))
                  : nullptr;
}

void TDiagramIntegrator::DoOnUpdateToolbar()
{
    if (OnUpdateToolbar)
        OnUpdateToolbar();
}

void TDiagramIntegrator::DoOnUpdateZoom()
{
    if (OnUpdateZoom)
        OnUpdateZoom();
}

void TDiagramIntegrator::SaveAsPicture(const AnsiString& fileName)
{
    const QSize size = GetDiagramSize();
    const QString extension = QFileInfo(QString::fromStdString(fileName)).suffix().toLower();
    if (extension.contains("wmf")) {
        TWmfWriter metafile(size.width(), size.height());
        {
            QPainter painter(&metafile);
            PaintTo(painter, 0, 0, false);
        }
        metafile.Save(fileName);
    } else if (extension.contains("bmp")) {
        const QImage image = PaintedImage(*this, QImage::Format_RGB32, size);
        SaveImage(image.convertToFormat(QImage::Format_Indexed8), fileName, "BMP");
    } else if (std::max(size.width(), size.height()) > MonochromeSide) {
        const QImage image = PaintedImage(*this, QImage::Format_Grayscale8, size);
        SaveImage(image.convertToFormat(QImage::Format_Mono), fileName, "PNG");
    } else {
        const bool big = (long long)size.width() * size.height() * 4 / 1024 > EightBitKilobytes;
        const QImage image =
            PaintedImage(*this, big ? QImage::Format_RGB16 : QImage::Format_RGB32, size);
        SaveImage(image.convertToFormat(QImage::Format_Indexed8), fileName, "PNG");
    }
}

void TDiagramIntegrator::Print(QPrinter* printer)
{
    std::unique_ptr<QPrinter> own;
    if (!printer) {
        own = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter());
        printer = own.get();
    }
    QPainter painter;
    if (!painter.begin(printer))
        throw Exception("Printing failed: the printer could not be opened.");
    const QSize size = GetDiagramSize();
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    if (size.width() > 0 && size.height() > 0) {
        const double scale =
            std::min(double(page.width()) / size.width(), double(page.height()) / size.height());
        painter.scale(scale, scale);
    }
    PaintTo(painter, 0, 0, false);
    painter.end();
}
