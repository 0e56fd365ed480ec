/*
 * Draws completion rows from the formatting codes in each item's display text, parsing that text
 * with TCompletionFormat anew on every paint, tool tip and layout. Layout places every run of text
 * at an x position, column by column, and both paint and helpEvent work from that same placement.
 * paint draws the style's row background with the text removed, then the picture, then the runs
 * cut at RowEnd. helpEvent compares the laid-out text's end with RowEnd to decide whether a tool
 * tip is needed. sizeHint fixes each row's height from the font and the picture size.
 */
#include "childwin/TCompletionDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "childwin/TCompletionFormat.h"
#include "core/grid/TImageList.h"
#include "core/text/ColorContrast.h"
#include "core/text/ColorValues.h"

namespace
{

// Pixels kept between the row's edge and its text, added on each side of a column sample's width.
constexpr int Padding = 3;

} // namespace

TCompletionDelegate::TCompletionDelegate(const TImageList* images, QStringList columnSamples,
                                         QObject* parent)
    : QStyledItemDelegate(parent), images_(images), columnSamples_(std::move(columnSamples))
{
}

void TCompletionDelegate::SetColumnSample(int column, const QString& sample)
{
    // Missing lower columns get empty samples, which measure 2 * Padding wide. For example,
    // setting column 2 on a one-sample list appends two empty strings and then fills index 2.
    while (columnSamples_.size() <= column)
        columnSamples_.append(QString());
    columnSamples_[column] = sample;
}

int TCompletionDelegate::ColumnWidth(const QFontMetrics& metrics, int column) const
{
    // A column with no sample has no minimum width, so the next column starts just after this
    // one's text plus Padding.
    if (column < columnSamples_.size())
        return metrics.horizontalAdvance(columnSamples_[column]) + 2 * Padding;
    return 0;
}

std::vector<TCompletionDelegate::TPlacedRun>
TCompletionDelegate::Layout(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TCompletionFormat format =
        TCompletionFormat::Parse(index.data(Qt::DisplayRole).toString().toStdString());
    const QFontMetrics metrics(option.font);
    std::vector<TPlacedRun> runs;
    int left = option.rect.left() + Padding;
    // Parse always yields at least one column, so column 0 is always laid out.
    for (int column = 0; column < int(format.Columns.size()); ++column) {
        int x = left;
        for (const TCompletionFormat::TRun& run : format.Columns[column]) {
            const QString text = QString::fromStdString(run.Text);
            runs.push_back({column, x, text, run.Color});
            x += metrics.horizontalAdvance(text);
        }
        // The next column starts at the larger of the sample width and the end of this column's
        // text. With left 3, a sample 50 wide (56 with padding) and text 70 wide, max(3 + 56, 73 +
        // 3) gives 76. Text wider than its sample pushes later columns right rather than
        // overlapping them.
        left = std::max(left + ColumnWidth(metrics, column), x + Padding);
    }
    return runs;
}

// Where the row's text must end: a row as wide as its text runs past the list's edge.
int TCompletionDelegate::RowEnd(const QStyleOptionViewItem& option)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Without an item view, the row's own rectangle is the only bound.
    const int right =
        view ? std::min(option.rect.right(), view->viewport()->width() - 1) : option.rect.right();
    return right - Padding;
}

int TCompletionDelegate::TextEnd(const QStyleOptionViewItem& option,
                                 const std::vector<TPlacedRun>& runs)
{
    const QFontMetrics metrics(option.font);
    // Each column starts past the previous column's text, so the last run ends furthest right.
    // With no runs the end is the row's left edge, so no tool tip is shown.
    return runs.empty() ? option.rect.left()
                        : runs.back().Left + metrics.horizontalAdvance(runs.back().Text);
}

void TCompletionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    // With the text removed, the style draws only the background, selection and focus, not the raw
    // codes.
    base.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const TCompletionFormat format =
        TCompletionFormat::Parse(index.data(Qt::DisplayRole).toString().toStdString());
    const QFontMetrics metrics(option.font);
    painter->save();
    painter->setFont(option.font);
    // The picture is drawn only when an image list exists and the item names a non-negative
    // picture. It is centred vertically: in a 20-pixel row, a 16-pixel picture starts 2 pixels
    // down.
    if (images_ && format.Image >= 0) {
        const QSize size = images_->Size();
        const QRect target(option.rect.left() + Padding,
                           option.rect.top() + (option.rect.height() - size.height()) / 2,
                           size.width(), size.height());
        images_->Icon(format.Image).paint(painter, target);
    }
    // A text that runs past the row's end is cut there with an ellipsis, and nothing follows.
    const int end = RowEnd(option);
    for (const TPlacedRun& run : Layout(option, index)) {
        // Later runs lie further right, so once one starts past the end none of the rest can be
        // seen.
        if (run.Left >= end)
            break;
        const QString shown = metrics.elidedText(run.Text, Qt::ElideRight, end - run.Left);
        // The item's colours are made for a light list: on another they are made to read.
        const QColor color =
            run.Color && !selected
                ? ColorContrast::Readable(Colors::ToQColor(TColor(*run.Color)),
                                          option.palette.color(QPalette::Base))
                : option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        painter->setPen(color);
        painter->drawText(QRect(run.Left, option.rect.top(), end - run.Left, option.rect.height()),
                          Qt::AlignVCenter | Qt::AlignLeft, shown);
        // Changed text means it was elided, and the rest of the row is hidden.
        if (shown != run.Text)
            break;
    }
    painter->restore();
}

bool TCompletionDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                    const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Events other than tool tips, and invalid indexes, are left to the base delegate.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const std::vector<TPlacedRun> runs = Layout(option, index);
    // Returning true after hiding the tip keeps the base delegate from showing one of its own.
    if (TextEnd(option, runs) <= RowEnd(option)) {
        QToolTip::hideText();
        return true;
    }
    QString whole;
    for (std::size_t i = 0; i < runs.size(); ++i)
        whole += (i > 0 && runs[i].Column != runs[i - 1].Column ? " " : "") + runs[i].Text;
    QToolTip::showText(event->globalPos(), whole, view);
    return true;
}

QSize TCompletionDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const QFontMetrics metrics(option.font);
    const int imageHeight = images_ ? images_->Size().height() : 0;
    // The height is the larger of the font and picture heights plus 2 pixels: a 15-pixel font with
    // 16-pixel pictures gives 18.
    return {QStyledItemDelegate::sizeHint(option, index).width(),
            std::max(metrics.height(), imageHeight) + 2};
}
