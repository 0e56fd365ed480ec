#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

class TImageList;

// Paints a completion item from its formatting codes: the picture of "\image{n}", one
// column per "\column{}" (widths measured from sample words), coloured runs of "\color{}".
class TCompletionDelegate : public QStyledItemDelegate
{
    Q_OBJECT

  public:
    TCompletionDelegate(const TImageList* images, QStringList columnSamples, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The widest word a column is measured by; columns past the samples' end are grown to it.
    void SetColumnSample(int column, const QString& sample);

  private:
    int ColumnWidth(const QFontMetrics& metrics, int column) const;

    const TImageList* images_;
    QStringList columnSamples_;
};
