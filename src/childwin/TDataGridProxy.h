#pragma once

#include <QSortFilterProxyModel>

class TDataSetTableModel;

// The data grid's sorted and filtered view. Rows go by the value their column's type gives
// them; an order or a filter of only the rows read so far would mislead, so the rest of the
// result is read first.
class TDataGridProxy : public QSortFilterProxyModel
{
    Q_OBJECT

  public:
    TDataGridProxy(TDataSetTableModel* source, QObject* parent);

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Shows the rows with a cell containing the text; an empty text shows all.
    void SetFilterText(const QString& text);
    // Reads the rest of the result; false when the user stopped it or it failed.
    bool ReadWholeResult() const;

  protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

  private:
    TDataSetTableModel* source_;
};
