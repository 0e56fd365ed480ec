/*
 * Times the first show of a widget with the given object name, through an event filter on the
 * whole application that lasts as long as the watch.
 */
#include "support/TFirstShown.h"

#include <QCoreApplication>
#include <QEvent>

TFirstShown::TFirstShown(QString name) : name_(std::move(name))
{
    since_.start();
    QCoreApplication::instance()->installEventFilter(this);
}

TFirstShown::~TFirstShown()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TFirstShown::eventFilter(QObject* watched, QEvent* event)
{
    // Only the first show counts, and returning false lets every event through.
    if (!AfterMs && event->type() == QEvent::Show && watched->objectName() == name_)
        AfterMs = since_.elapsed();
    return false;
}
