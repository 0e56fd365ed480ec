#pragma once

#include <memory>
#include <vector>

#include <QColor>
#include <QRect>

#include "Diagrams/Model/ModelListeners.h"
#include "Diagrams/Model/ModelTypes.h"
#include "core/AnsiString.h"

class QMenu;
class QPainter;
class TBoxResources;
class TERCustomLabel;
class TModelEntity;

// A box of the diagram: a white body under a title band, with a gray shadow, holding a stack
// of labels. Boxes are not widgets: the diagram panel places, paints and hit-tests them, so a
// schema of thousands of tables stays one canvas. A box owns its labels, not its entity.
class TERBox : public virtual IModelEntityListener
{
  public:
    // The inset of the labels: a 1-pixel bevel and a 2-pixel border.
    static constexpr int Inset = 3;

    TERBox(TModelEntity* entity, TBoxResources* frame, TVisibility minimum);
    ~TERBox() override;
    TERBox(const TERBox&) = delete;
    TERBox& operator=(const TERBox&) = delete;

    // Rebuilds the labels and the size from the entity.
    virtual void RefreshEntities() = 0;
    void Change(TModelEntity*) override {}
    void AddChild(TModelEntity*, TModelEntity*) override {}
    void Remove(TModelEntity*) override {}
    void EntityChange(TModelEntity*) override {}

    TModelEntity* Entity() const { return entity_; }
    TBoxResources* Frame() const { return frame_; }
    TVisibility MinVisibility() const { return minVisibility_; }
    // A new minimum key kind rebuilds the box; the same one does nothing.
    void SetMinVisibility(TVisibility minimum);
    // The entity's short description.
    AnsiString Hint() const;

    const QRect& Bounds() const { return bounds_; }
    void SetBounds(const QRect& bounds) { bounds_ = bounds; }
    void MoveTo(int left, int top) { bounds_.moveTo(left, top); }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    const std::vector<std::unique_ptr<TERCustomLabel>>& Labels() const { return labels_; }

    virtual QMenu* PopupMenu() const { return nullptr; }
    virtual void DblClick() {}

    // Paints the box at its bounds; panelColor cuts the shadow's ends square. Labels outside
    // clip (panel coordinates) are left out: a picture painted in bands paints a box in each
    // band it reaches.
    void Paint(QPainter& painter, const QColor& panelColor, const QRect& clip) const;

  protected:
    void ClearLabels() { labels_.clear(); }
    TERCustomLabel* AddLabel(std::unique_ptr<TERCustomLabel> label);
    // The summed label heights plus the border, as the rebuild counts them.
    int LabelHeights() const;
    int WidestLabel() const;
    void Resize(int width, int height);

  private:
    TModelEntity* entity_;
    TBoxResources* frame_;
    TVisibility minVisibility_;
    QRect bounds_;
    bool visible_ = true;
    std::vector<std::unique_ptr<TERCustomLabel>> labels_;
};
