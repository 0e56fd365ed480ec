/*
 * Builds the frame's widgets: a scroll box filling the frame with no margins, and two popup menus
 * for the boxes that share one "Hide" action, which hides the selection through the diagram the
 * frame serves. The open action gets no handler here; PackageChange only triggers it, queued.
 */
#include "Diagrams/Views/TDiagramFrame.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

#include "Diagrams/Views/TDiagramIntegrator.h"
#include "Diagrams/Views/TScrollBoxWithNotify.h"

TDiagramFrame::TDiagramFrame(QWidget* owner, TObjectModel* model)
    : QWidget(owner), Model(model), ScrollBox(new TScrollBoxWithNotify(this)),
      OpenSelectedPackageAction(new QAction("Open selected package in diagram", this)),
      HideDiagramElementAction(new QAction("Hide", this)), packagePopupMenu_(new QMenu(this)),
      classInterfacePopupMenu_(new QMenu(this))
{
    setObjectName("DiagramFrame");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox);
    // The frame joins the owner's layout only when the owner has one, so that it fills the owner.
    if (owner && owner->layout())
        owner->layout()->addWidget(this);
    OpenSelectedPackageAction->setObjectName("OpenSelectedPackageAction");
    HideDiagramElementAction->setObjectName("HideDiagramElementAction");
    packagePopupMenu_->setObjectName("PackagePopupMenu");
    packagePopupMenu_->addAction(OpenSelectedPackageAction);
    packagePopupMenu_->addAction(HideDiagramElementAction);
    classInterfacePopupMenu_->setObjectName("ClassInterfacePopupMenu");
    classInterfacePopupMenu_->addAction(HideDiagramElementAction);
    connect(HideDiagramElementAction, &QAction::triggered, this,
            [this] { HideDiagramElementActionExecute(); });
}

void TDiagramFrame::PackageChange()
{
    // Queued, so the trigger runs from the event loop once the current event, the double click,
    // has been handled.
    QMetaObject::invokeMethod(OpenSelectedPackageAction, &QAction::trigger, Qt::QueuedConnection);
}

void TDiagramFrame::HideDiagramElementActionExecute()
{
    // Diagram is null before a view is attached and after the view clears it, and the action then
    // does nothing.
    if (Diagram)
        Diagram->HideSelectedDiagramElements();
}
