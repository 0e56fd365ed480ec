#include "support/TWaitWatch.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

QWidget* ShownRunningBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "RunningBox" && widget->isVisible())
            return widget;
    return nullptr;
}

TWaitWatch::TWaitWatch(std::optional<TStopBy> stop)
{
    ticker_.setInterval(50);
    QObject::connect(&ticker_, &QTimer::timeout, [this] { ++Ticks; });
    ticker_.start();
    QTimer::singleShot(1000, &ticker_, [this, stop] {
        QWidget* box = ShownRunningBox();
        BoxSeen = box != nullptr;
        if (!box || !stop)
            return;
        Stopped = true;
        if (*stop == TStopBy::CancelButton)
            QTest::mouseClick(box->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        else
            QTest::keyClick(box, Qt::Key_Escape);
    });
}

void TWaitWatch::End()
{
    ticker_.stop();
}
