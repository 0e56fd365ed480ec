#include "childwin/TCompletionDelegate.h"

#include <QApplication>
#include <QPainter>

#include "childwin/TCompletionFormat.h"
#include "core/grid/TImageList.h"
#include "core/text/ColorValues.h"

namespace
{

constexpr int Padding = 3;

} // namespace

TCompletionDelegate::TCompletionDelegate(const TImageList* images, QStringList columnSamples,
                                         QObject* parent)
    : QStyledItemDelegate(parent), images_(images), columnSamples_(std::move(columnSamples))
{
}

void TCompletionDelegate::SetColumnSample(int column, const QString& sample)
{
    while (columnSamples_.size() <= column)
        columnSamples_.append(QString());
    columnSamples_[column] = sample;
}

int TCompletionDelegate::ColumnWidth(const QFontMetrics& metrics, int column) const
{
    if (column < columnSamples_.size())
        return metrics.horizontalAdvance(columnSamples_[column]) + 2 * Padding;
    return 0;
}

void TCompletionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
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
    int left = option.rect.left() + Padding;
    for (int column = 0; column < int(format.Columns.size()); ++column) {
        const int width = ColumnWidth(metrics, column);
        if (column == 0 && images_ && format.Image >= 0) {
            const QSize size = images_->Size();
            const QRect target(left, option.rect.top() + (option.rect.height() - size.height()) / 2,
                               size.width(), size.height());
            images_->Icon(format.Image).paint(painter, target);
        }
        int x = left;
        for (const TCompletionFormat::TRun& run : format.Columns[column]) {
            const QString text = QString::fromStdString(run.Text);
            const QColor color =
                run.Color && !selected
                    ? Colors::ToQColor(TColor(*run.Color))
                    : option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
            painter->setPen(color);
            painter->drawText(
                QRect(x, option.rect.top(), option.rect.right() - x, option.rect.height()),
                Qt::AlignVCenter | Qt::AlignLeft, text);
            x += metrics.horizontalAdvance(text);
        }
        left = std::max(left + width, x + Padding);
    }
    painter->restore();
}

QSize TCompletionDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const QFontMetrics metrics(option.font);
    const int imageHeight = images_ ? images_->Size().height() : 0;
    return {QStyledItemDelegate::sizeHint(option, index).width(),
            std::max(metrics.height(), imageHeight) + 2};
}
