#include "support/TRowsReadWatch.h"

#include <algorithm>

#include <QLabel>
#include <QRegularExpression>
#include <QTableView>

namespace
{

// The rows painted below the first one (whose selection changes colour when the box takes the
// keyboard), up to eight of them.
constexpr int PaintedRows = 8;

} // namespace

TRowsReadWatch::TRowsReadWatch(QTableView* grid) : grid_(grid), before_(Rows())
{
    watch_.StopWhen = [this](QWidget& box) {
        const QString text = box.findChild<QLabel*>("lblProgress")->text();
        const QRegularExpressionMatch count = QRegularExpression("^(\\d+) rows$").match(text);
        Counts.push_back(count.hasMatch() ? count.captured(1).toLongLong() : -1);
        RowsPaintedThroughout = RowsPaintedThroughout && Rows() == before_;
        return Counts.size() >= 2 && Counts.back() > Counts.front();
    };
}

QImage TRowsReadWatch::Rows() const
{
    const int shown = grid_->rowAt(grid_->viewport()->height() - 1);
    const int last = std::min(shown < 0 ? grid_->model()->rowCount() - 1 : shown, PaintedRows);
    const QRect first = grid_->visualRect(grid_->model()->index(1, 0));
    // The first column alone: the row numbers beside the grid widen as rows come in, and the
    // cells beside them lose the width the numbers take.
    const QRect area(first.left(), first.top(), first.width(),
                     grid_->rowViewportPosition(last) - first.top());
    return grid_->viewport()->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}
