#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QStringList>
#include <QStyledItemDelegate>

class TImageList;

// Paints a completion item from its formatting codes: the picture of "\image{n}", one
// column per "\column{}" (widths measured from sample words), coloured runs of "\color{}". An
// item wider than the list ends in an ellipsis, and its tool tip shows it whole.
class TCompletionDelegate : public QStyledItemDelegate
{
    Q_OBJECT

  public:
    TCompletionDelegate(const TImageList* images, QStringList columnSamples, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // The widest word a column is measured by; columns past the samples' end are grown to it.
    void SetColumnSample(int column, const QString& sample);

  private:
    // Where each run of the item's text starts, laid out as painted.
    struct TPlacedRun {
        int Column;
        int Left;
        QString Text;
        std::optional<std::uint32_t> Color;
    };
    std::vector<TPlacedRun> Layout(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const;
    static int RowEnd(const QStyleOptionViewItem& option);
    // The right end of the item's text in the row, laid out whole.
    static int TextEnd(const QStyleOptionViewItem& option, const std::vector<TPlacedRun>& runs);
    int ColumnWidth(const QFontMetrics& metrics, int column) const;

    const TImageList* images_;
    QStringList columnSamples_;
};
