#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "Diagrams/Views/TERDiagram.h"
#include "core/settings/AtomicFile.h"

// The time to save a whole diagram as a PNG picture, against saving a plain white picture of
// the same size and kind (8 bits or one) as PNG the same way (written whole, flushed to the
// disk, renamed over the file): the cost of the picture itself. Best of a few runs each, in
// turns. Prints diagram_picture_<name>_px, _ms, the peer's diagram_picture_white_<name>_ms and
// diagram_picture_<name>_ratio.
inline void PrintPictureTimes(TERDiagram& diagram, const std::string& name)
{
    constexpr int Runs = 5;
    const auto milliseconds = [](const std::function<void()>& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    QTemporaryDir folder;
    const AnsiString diagramFile = folder.filePath("diagram.png").toStdString();
    const AnsiString whiteFile = folder.filePath("white.png").toStdString();
    diagram.SaveAsPicture(diagramFile);
    const QSize size = diagram.GetDiagramSize();
    const QImage::Format format = QImageReader(QString::fromStdString(diagramFile)).imageFormat();
    const auto saveWhite = [&] {
        QImage white(size, format);
        white.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        white.fill(0);
        AtomicFile file(whiteFile, AtomicFile::TAccess::Shared);
        if (file.open(QIODevice::WriteOnly))
            white.save(&file, "PNG");
        file.Commit();
    };
    double ours = 1e300;
    double white = 1e300;
    for (int run = 0; run < Runs; ++run) {
        ours = std::min(ours, milliseconds([&] { diagram.SaveAsPicture(diagramFile); }));
        white = std::min(white, milliseconds(saveWhite));
    }
    const char* n = name.c_str();
    std::printf("diagram_picture_%s_px: %dx%d\n", n, size.width(), size.height());
    std::printf("diagram_picture_%s_ms: %.1f\n", n, ours);
    std::printf("diagram_picture_white_%s_ms: %.1f\n", n, white);
    std::printf("diagram_picture_%s_ratio: %.2f\n", n, ours / white);
}
