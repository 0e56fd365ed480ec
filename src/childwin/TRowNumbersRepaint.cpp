#include "childwin/TRowNumbersRepaint.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

TRowNumbersRepaint::TRowNumbersRepaint(QTableView* grid) : QObject(grid)
{
    // The header takes its new offset while the grid lays out the longer range, after the
    // rows came in: repaint once that is done.
    QWidget* numbers = grid->verticalHeader()->viewport();
    connect(
        grid->verticalScrollBar(), &QScrollBar::rangeChanged, this,
        [numbers] { numbers->update(); }, Qt::QueuedConnection);
}
