/*
 * Finds the visible running box among top-level widgets; TWaitWatch polls for it every 50 ms and,
 * once it is drawn, reports it, waits for StopWhen and stops the statement by click or Escape.
 */
#include "support/TWaitWatch.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>

QWidget* ShownRunningBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "RunningBox" && widget->isVisible())
            return widget;
    return nullptr;
}

namespace
{

// The box as the user sees it: shown and drawn on the screen.
QWidget* RunningBoxOnScreen()
{
    QWidget* box = ShownRunningBox();
    if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
        return nullptr;
    return box;
}

} // namespace

TWaitWatch::TWaitWatch(TStopBy stop) : stop_(stop)
{
    ticker_.setInterval(50);
    QObject::connect(&ticker_, &QTimer::timeout, [this] { Tick(); });
    ticker_.start();
}

void TWaitWatch::Tick()
{
    ++Ticks;
    // After stopping, ticks are only counted, so the statement is never stopped twice.
    if (Stopped)
        return;
    QWidget* box = RunningBoxOnScreen();
    if (!box)
        return;
    // OnBox runs once, on the first tick that sees the box exposed.
    if (!BoxSeen && OnBox)
        OnBox(*box);
    BoxSeen = true;
    // Returning keeps Stopped false, so the next tick asks again.
    if (StopWhen && !StopWhen(*box))
        return;
    Stopped = true;
    if (stop_ == TStopBy::CancelButton)
        QTest::mouseClick(box->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    else
        QTest::keyClick(box, Qt::Key_Escape);
}

void TWaitWatch::End()
{
    ticker_.stop();
}
