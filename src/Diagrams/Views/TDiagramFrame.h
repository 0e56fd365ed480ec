#pragma once

#include <QWidget>

#include "Diagrams/Components/TBoxResources.h"

class QAction;
class QMenu;
class TDiagramIntegrator;
class TObjectModel;
class TScrollBoxWithNotify;

// The frame that hosts a diagram: its scroll box, the "Hide" and "Open selected package in
// diagram" actions and the popup menus of the boxes. It fills its parent.
class TDiagramFrame : public QWidget, public TBoxResources
{
    Q_OBJECT

  public:
    TDiagramFrame(QWidget* owner, TObjectModel* model);

    QMenu* ClassInterfacePopupMenu() const override { return classInterfacePopupMenu_; }
    QMenu* PackagePopupMenu() const override { return packagePopupMenu_; }
    const QPixmap* KeyImage(TVisibility) const override { return nullptr; }
    // A package box was double-clicked: the open action runs once the click is over.
    void PackageChange() override;

    void HideDiagramElementActionExecute();

    // The view the frame serves; cleared by the view when it goes.
    TDiagramIntegrator* Diagram = nullptr;
    TObjectModel* const Model;
    TScrollBoxWithNotify* const ScrollBox;
    QAction* const OpenSelectedPackageAction;
    QAction* const HideDiagramElementAction;

  private:
    QMenu* packagePopupMenu_;
    QMenu* classInterfacePopupMenu_;
};
