/*
 * Builds the pixmaps an ER diagram frame draws with and links the frame to its ER diagram. The
 * dotted background tile and the three key icons are made once in the constructor and kept as
 * const members. Labels then ask KeyImage for one of them by key kind. The open-package action
 * goes straight to the diagram's OpenSelectedPackage.
 */
#include "Diagrams/Views/TERDiagramFrame.h"

#include <QAction>
#include <QPainter>

#include "Diagrams/Views/TERDiagram.h"

namespace
{
// A 7 x 11 key: a ring on a shaft with a bit, in the key kind's colour (gold primary, blue
// foreign, both halves for a column in both).
QPixmap KeyIcon(const QColor& head, const QColor& shaft)
{
    // The pixmap is filled transparent so only the ring and shaft show over a label. The outlines
    // are the fill colours made darker, so even a pale colour has an edge.
    QPixmap icon(7, 11);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setPen(head.darker(160));
    painter.setBrush(head);
    painter.drawEllipse(0, 0, 6, 5);
    painter.setPen(shaft.darker(160));
    painter.drawLine(3, 5, 3, 10);
    painter.drawLine(3, 8, 5, 8);
    painter.drawLine(3, 10, 5, 10);
    return icon;
}

// A light dotted tile behind the diagram.
QPixmap BackTile()
{
    QPixmap tile(16, 16);
    tile.fill(Qt::white);
    QPainter painter(&tile);
    painter.setPen(QColor(0xE4, 0xE8, 0xF0));
    painter.drawPoint(0, 0);
    painter.drawPoint(8, 8);
    return tile;
}

const QColor Gold(0xE0, 0xB0, 0x20);
const QColor Blue(0x30, 0x60, 0xC0);
} // namespace

TERDiagramFrame::TERDiagramFrame(QWidget* owner, TERDiagram* diagram)
    : TDiagramFrame(owner, diagram->Model), DiaBackImage(BackTile()),
      VisPrimaryImage(KeyIcon(Gold, Gold)), VisPrimaryForeignImage(KeyIcon(Gold, Blue)),
      VisForeignImage(KeyIcon(Blue, Blue)), ERDiagram(diagram)
{
    setObjectName("ERDiagramFrame");
    // Diagram is the base frame's pointer to the diagram, while ERDiagram keeps the ER type that
    // OpenSelectedPackageActionExecute needs.
    Diagram = diagram;
    connect(OpenSelectedPackageAction, &QAction::triggered, this,
            [this] { OpenSelectedPackageActionExecute(); });
}

// The returned pointers point into this frame's members, so they stay valid for as long as the
// frame does. Any visibility that is not a key kind has no icon and gives null.
const QPixmap* TERDiagramFrame::KeyImage(TVisibility kind) const
{
    switch (kind) {
    case TVisibility::keyPrimary:
        return &VisPrimaryImage;
    case TVisibility::keyPrimaryForeign:
        return &VisPrimaryForeignImage;
    case TVisibility::keyForeign:
        return &VisForeignImage;
    default:
        return nullptr;
    }
}

void TERDiagramFrame::OpenSelectedPackageActionExecute()
{
    if (ERDiagram)
        ERDiagram->OpenSelectedPackage();
}
