#pragma once

#include <QWidget>

class TDiagramIntegrator;

// The zoom overview: the whole diagram scaled into the frame with the visible part marked. A
// click centres the diagram's view on that point; dragging keeps it under the pointer.
class TZoomFrame : public QWidget
{
    Q_OBJECT

  public:
    // Placed in owner (filling its layout) and pointed at by the diagram's OnUpdateZoom.
    TZoomFrame(QWidget* owner, TDiagramIntegrator* diagram);

    void RedrawZoom() { update(); }
    void SyncScroll(int x, int y);
    // The view is gone: the overview draws nothing more.
    void DiagramGone() { Diagram = nullptr; }

    TDiagramIntegrator* Diagram;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
