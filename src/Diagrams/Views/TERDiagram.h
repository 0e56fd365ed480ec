#pragma once

#include <map>

#include "Diagrams/Model/ModelListeners.h"
#include "Diagrams/Views/TDiagramIntegrator.h"

class TDiagramConnections;
class TERBox;
class TERDiagramFrame;
class TZoomFrame;

// The diagram view of an ER model: one box per entity of the shown package on a diagram
// panel, lines for references and ancestors, places from the layout file or the automatic
// layout, the zoom overview, hiding and unhiding, scrolling a box into view, and pictures.
class TERDiagram : public TDiagramIntegrator,
                   public IBeforeObjectModelListener,
                   public IAfterObjectModelListener,
                   public IAfterUnitPackageListener
{
  public:
    TERDiagram(TObjectModel* model, QWidget* parent);
    ~TERDiagram() override;

    void InitFromModel() override;
    void CurrentEntityChanged() override;
    void SetVisibilityFilter(TVisibility filter) override;
    void SetPackage(TAbstractPackage* package) override;
    void SetShowAssoc(bool show) override;
    void StoreDiagram() override {}
    int FetchDiagram() override;
    QSize GetDiagramSize() const override;
    QRect GetSelectedRect() const override;
    void PaintTo(QPainter& painter, int x, int y, bool selectedOnly) override;
    void DoLayout() override;
    std::vector<std::pair<AnsiString, TModelEntity*>> GetClickAreas() const override;
    void DrawZoom(QPainter& painter, int width, int height) override;
    void SetZoomedScroll(int x, int y, int width, int height) override;
    void ScreenCenterEntity(TModelEntity* entity) override;
    void ScreenCenterEntityByName(const AnsiString& name) override;
    void HideSelectedDiagramElements() override;
    bool HasHiddenElements() const override { return HasHidden; }
    void UnHideAllElements() override;

    void ModelBeforeChange(TModelEntity* sender) override;
    void ModelAfterChange(TModelEntity* sender) override;
    void Change(TModelEntity*) override {}
    void AddChild(TModelEntity* sender, TModelEntity* newChild) override;
    void Remove(TModelEntity*) override {}
    void EntityChange(TModelEntity*) override {}

    void ClearDiagram();
    TERBox* GetBox(const AnsiString& name) const;
    bool HasChanged() const;
    void OpenSelectedPackage();
    // The boxes in name order (letter case ignored).
    std::vector<TERBox*> BoxesInOrder() const;

    TDiagramConnections* const Panel;
    TERDiagramFrame* const Frame;
    bool HasHidden = false;
    bool IsModified = false;
    bool IsAllClasses = false;
    int ZoomViewWidth = 0;
    int ZoomViewHeight = 0;

  private:
    void AddBox(TModelEntity* entity);
    void AddBoxOf(std::unique_ptr<TERBox> box);
    void ResolveAssociations();
    void ScrollIntoView(const TERBox& box);
    // Boxes sort by name ignoring letter case; names that differ in case alone are two boxes.
    using TBoxKey = std::pair<AnsiString, AnsiString>;
    static TBoxKey KeyOf(const AnsiString& name);

    std::map<TBoxKey, TERBox*> boxes_;
};
