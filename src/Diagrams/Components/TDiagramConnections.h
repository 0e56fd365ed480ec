#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QPixmap>
#include <QWidget>

#include "Diagrams/Components/ConnectionStyles.h"
#include "Diagrams/Components/TERCustomLabel.h"
#include "Diagrams/Components/TManagedObject.h"
#include "Diagrams/Layout/ILayoutPanel.h"

class QAbstractScrollArea;

// The drawing surface of a diagram: it holds the boxes, the lines between them and the
// selection, paints all of them on itself (only what an update exposes), selects by click,
// Ctrl-click and rubber band, drags the selected boxes with the scroll box following, and
// grows to fit its boxes. It knows nothing of the model. Panel coordinates are diagram
// coordinates.
class TDiagramConnections : public QWidget, public ILayoutPanel
{
    Q_OBJECT

  public:
    explicit TDiagramConnections(QWidget* parent = nullptr);
    ~TDiagramConnections() override;

    // The scroll box the panel sits in; its scroll positions follow drags.
    void SetScrollBox(QAbstractScrollArea* scrollBox) { scrollBox_ = scrollBox; }
    QAbstractScrollArea* ScrollBox() const { return scrollBox_; }

    // Takes the box; null (and the box freed) when it is managed already.
    TERBox* AddManagedObject(std::unique_ptr<TERBox> box);
    bool ConnectObjects(TERBox* from, TERBox* to, TkelConnectionStyle style,
                        TkelConnectionArrowStyle arrow);
    void ClearManagedObjects();
    TManagedObject* FindManagedControl(const TERBox* box) const;
    std::vector<TERBox*> ManagedControls() const;
    const std::vector<TConnection>& Connections() const { return connections_; }
    std::vector<TERBox*> GetSelectedControls() const;
    TERBox* GetFirstSelected() const;
    void ClearSelection();
    void SetSelected(TManagedObject& record, bool selected);
    void SelectObjectsInRect(QRect rect);
    bool SelectedOnly() const { return selectedOnly_; }
    void SetSelectedOnly(bool on);
    // At least 300 x 150, reaching 50 pixels past the farthest visible box.
    void RecalcSize();
    // The visible box on top at a point, or null.
    TERBox* BoxAt(const QPoint& point) const;

    // ILayoutPanel: the managed boxes in order, lines between them, moving a box.
    std::vector<TLayoutBox> GetManagedObjects() const override;
    std::vector<TLayoutConnection> GetConnections() const override;
    void MoveBox(int index, int left, int top) override;
    void RouteConnections(const std::vector<TLayoutRoute>& routes) override;

    // The line as it is painted, from its start on FromControl's border through its bends
    // to the tip of its arrowhead on ToControl's border (a loop for a table's own reference).
    static QPolygon DrawnLine(const TConnection& connection);

    // Paints the diagram's part within clip; the widget and picture export share it.
    void PaintDiagram(QPainter& painter, const QRect& clip) const;

    bool Modified = false;
    QPixmap BackBitmap;
    std::function<void()> OnRecalcSize;
    // The title line of a package diagram: drawn across the top, not a box.
    std::unique_ptr<TERCustomLabel> TitleLabel;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void PaintConnections(QPainter& painter, const QRect& clip) const;
    void PaintBoxes(QPainter& painter, const QRect& clip) const;
    void PaintSelectionFrames(QPainter& painter) const;
    void Click(const QPoint& point, bool ctrl);
    void MoveSelection(int dx, int dy);
    void StraightenLinesOf(const TERBox& box);
    void AutoScroll(const QRect& moved, int dx, int dy);
    QRect VisibleArea() const;
    void GrowTo(const QRect& bounds);
    void UpdateRubber(const QRect& old);
    int IndexOf(const TERBox* box) const;

    std::vector<std::unique_ptr<TManagedObject>> managed_;
    // Paint order: later on top; a selected box comes to the front.
    std::vector<TManagedObject*> zOrder_;
    std::vector<TManagedObject*> hidden_;
    std::vector<TConnection> connections_;
    QAbstractScrollArea* scrollBox_ = nullptr;
    bool moving_ = false;
    bool rubberBanding_ = false;
    bool selectedOnly_ = false;
    bool pressed_ = false;
    int lastX_ = 0;
    int lastY_ = 0;
    QRect rubberRect_;
};
