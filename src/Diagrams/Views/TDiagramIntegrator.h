#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QRect>

#include "Diagrams/Model/ModelTypes.h"
#include "Diagrams/Views/TViewIntegrator.h"

class QPainter;
class TAbstractPackage;
class TDiagramLayoutFile;
class TERDiagram;

// The abstract diagram view: settings (key-kind filter, package, associations), the layout
// file, size and painting, automatic layout, the zoom overview, scrolling a box into view and
// hiding boxes. Saving a picture and printing are built on the size and the painting.
class TDiagramIntegrator : public TViewIntegrator
{
  public:
    TDiagramIntegrator(TObjectModel* model, QWidget* parent);

    // A new diagram view of the model on the parent: the ER diagram, the one kind of view.
    static std::unique_ptr<TERDiagram> CreateDiagram(TObjectModel* model, QWidget* parent);

    virtual void SetVisibilityFilter(TVisibility filter);
    virtual void SetPackage(TAbstractPackage* package) { Package = package; }
    virtual void SetShowAssoc(bool show) { ShowAssoc = show; }
    // The layout file of the shown package; null when no package is shown, or when the file
    // is missing and create is false.
    virtual std::unique_ptr<TDiagramLayoutFile> GetStorage(bool create);
    virtual void StoreDiagram() = 0;
    virtual int FetchDiagram() = 0;
    virtual QSize GetDiagramSize() const = 0;
    virtual QRect GetSelectedRect() const = 0;
    virtual void PaintTo(QPainter& painter, int x, int y, bool selectedOnly) = 0;
    virtual void DoLayout() = 0;
    // Each box's "left,top,right,bottom" with its entity.
    virtual std::vector<std::pair<AnsiString, TModelEntity*>> GetClickAreas() const = 0;
    virtual void DrawZoom(QPainter& painter, int width, int height) = 0;
    virtual void SetZoomedScroll(int x, int y, int width, int height) = 0;
    virtual void ScreenCenterEntity(TModelEntity* entity) = 0;
    virtual void ScreenCenterEntityByName(const AnsiString& name) = 0;
    virtual void HideSelectedDiagramElements() = 0;
    virtual bool HasHiddenElements() const = 0;
    virtual void UnHideAllElements() = 0;

    void DoOnUpdateToolbar();
    void DoOnUpdateZoom();
    // The format follows the extension: "wmf" a metafile, "bmp" an 8-bit BMP, else a PNG.
    void SaveAsPicture(const AnsiString& fileName);
    // Prints on the given printer (the default one when null), scaled to the page.
    void Print(class QPrinter* printer = nullptr);

    std::function<void()> OnUpdateToolbar;
    std::function<void()> OnUpdateZoom;
    bool ShowAssoc = true;
    TVisibility VisibilityFilter = TVisibility::keyNone;
    TAbstractPackage* Package = nullptr;
};
