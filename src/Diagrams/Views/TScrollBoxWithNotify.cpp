/*
 * A scroll area that calls one callback, OnResize, both after a resize and whenever either scroll
 * bar's value changes.
 */
#include "Diagrams/Views/TScrollBoxWithNotify.h"

#include <QScrollBar>

TScrollBoxWithNotify::TScrollBoxWithNotify(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(false);
    // With tracking on, valueChanged fires for every step of a thumb drag, not only on release.
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { Notify(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Notify(); });
}

void TScrollBoxWithNotify::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    Notify();
}

void TScrollBoxWithNotify::Notify()
{
    if (OnResize)
        OnResize();
}
