/*
 * A widget that paints the diagram's zoom overview and turns clicks and drags into scroll
 * positions. The diagram asks for a repaint through OnUpdateZoom. Paint and mouse handling do
 * nothing once Diagram is null.
 */
#include "Diagrams/Views/TZoomFrame.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

#include "Diagrams/Views/TDiagramIntegrator.h"

TZoomFrame::TZoomFrame(QWidget* owner, TDiagramIntegrator* diagram)
    : QWidget(owner), Diagram(diagram)
{
    setObjectName("ZoomFrame");
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (owner && owner->layout())
        owner->layout()->addWidget(this);
    // This hook lets the diagram ask for a fresh overview after a change on its side, not only
    // after the frame's own events.
    Diagram->OnUpdateZoom = [this] { RedrawZoom(); };
}

void TZoomFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With WA_OpaquePaintEvent, Qt does not clear the widget first, so the whole frame is filled
    // before the diagram draws.
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (Diagram)
        Diagram->DrawZoom(painter, width(), height());
}

void TZoomFrame::SyncScroll(int x, int y)
{
    if (!Diagram)
        return;
    Diagram->SetZoomedScroll(x, y, width(), height());
    RedrawZoom();
}

void TZoomFrame::mousePressEvent(QMouseEvent* event)
{
    SyncScroll(event->position().toPoint().x(), event->position().toPoint().y());
}

void TZoomFrame::mouseMoveEvent(QMouseEvent* event)
{
    // Qt keeps the mouse with the frame while a button is held, and lets it go on release.
    if (event->buttons() != Qt::NoButton)
        SyncScroll(event->position().toPoint().x(), event->position().toPoint().y());
}

void TZoomFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RedrawZoom();
}
