/*
 * Shared part of a diagram view: the filter setter that tells the toolbar and the zoom overview,
 * the lookup of the package's layout file, the callback relays, and export. Saving and printing
 * both take the size from GetDiagramSize and draw through PaintTo at the origin with the whole
 * diagram. A raster picture is painted in bands by TBandedPicture and encoded into an atomic file;
 * a metafile is drawn with one painter.
 */
#include "Diagrams/Views/TDiagramIntegrator.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "Diagrams/Model/TAbstractPackage.h"
#include "Diagrams/Views/TBandedPicture.h"
#include "Diagrams/Views/TDiagramLayoutFile.h"
#include "Diagrams/Views/TWmfWriter.h"
#include "core/Exception.h"
#include "core/settings/AtomicFile.h"

namespace
{
// Larger pictures are kept in one bit, the others in 8.
constexpr int MonochromeSide = 16000;
// A diagram is flat areas and thin lines: a middling compression packs it nearly as small as
// the strongest, in half the time.
constexpr int PngQuality = 50;

// The picture is encoded into an AtomicFile and then committed. An encoder failure throws only
// while the file reports no failure of its own; a file that failed to open or write is left to
// Commit.
void SaveImage(const QImage& image, const AnsiString& fileName, const char* format)
{
    AtomicFile file(fileName, AtomicFile::TAccess::Shared);
    QImageWriter writer(&file, format);
    // Qt's PNG writer turns this quality into its compression level.
    writer.setQuality(PngQuality);
    if (file.open(QIODevice::WriteOnly) && !writer.write(image) && !file.Failed())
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
    // Setting the same filter again returns without calling the toolbar and zoom callbacks.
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
    // A package without its own config file uses the file beside the executable.
    if (fileName.empty())
        fileName = TDiagramLayoutFile::DefaultFileName();
    std::optional<TDiagramLayoutFile> file = TDiagramLayoutFile::Read(fileName);
    if (file)
        return std::make_unique<TDiagramLayoutFile>(std::move(*file));
    // With create, a missing or unreadable file gives an empty layout, in which every section and
    // key reads as absent.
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
    // The suffix is lowercased and matched with contains, so "WMF" counts as well.
    if (extension.contains("wmf")) {
        TWmfWriter metafile(size.width(), size.height());
        {
            QPainter painter(&metafile);
            PaintTo(painter, 0, 0, false);
        }
        metafile.Save(fileName);
    } else {
        const bool bmp = extension.contains("bmp");
        // BMP is always 8-bit. A PNG whose longer side exceeds 16000 pixels is one bit: 20000 x
        // 500 is mono, 16000 x 16000 is 8-bit.
        const bool mono = !bmp && std::max(size.width(), size.height()) > MonochromeSide;
        // Paint calls PaintTo once per band with the painter clipped to that band.
        const QImage picture =
            TBandedPicture::Paint(size, mono ? QImage::Format_Mono : QImage::Format_Indexed8,
                                  [this](QPainter& painter) { PaintTo(painter, 0, 0, false); });
        SaveImage(picture, fileName, bmp ? "BMP" : "PNG");
    }
}

void TDiagramIntegrator::Print(QPrinter* printer)
{
    // own keeps a default printer alive for this call only, when none is given.
    std::unique_ptr<QPrinter> own;
    if (!printer) {
        own = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter());
        printer = own.get();
    }
    QPainter painter;
    if (!painter.begin(printer))
        throw Exception("Printing failed: the printer could not be opened.");
    const QSize size = GetDiagramSize();
    // The printable area of the page, in device pixels at the printer's resolution.
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    // An empty diagram is printed unscaled, which avoids dividing by zero.
    if (size.width() > 0 && size.height() > 0) {
        // One scale for both axes keeps the aspect. A 4000 x 6000 page and a 2000 x 1000 diagram
        // give min(2, 6) = 2.
        const double scale =
            std::min(double(page.width()) / size.width(), double(page.height()) / size.height());
        painter.scale(scale, scale);
    }
    PaintTo(painter, 0, 0, false);
    painter.end();
}
