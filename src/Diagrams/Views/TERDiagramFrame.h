#pragma once

#include "Diagrams/Views/TDiagramFrame.h"

class TERDiagram;

// The frame of an ER diagram: it adds the background tile of the panel and the key icons of
// the column labels, and opens a package box's package in the diagram.
class TERDiagramFrame : public TDiagramFrame
{
    Q_OBJECT

  public:
    TERDiagramFrame(QWidget* owner, TERDiagram* diagram);

    const QPixmap* KeyImage(TVisibility kind) const override;
    void OpenSelectedPackageActionExecute();

    const QPixmap DiaBackImage;
    const QPixmap VisPrimaryImage;
    const QPixmap VisPrimaryForeignImage;
    const QPixmap VisForeignImage;
    TERDiagram* ERDiagram;
};
