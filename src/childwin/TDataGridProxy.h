#pragma once

#include <functional>

#include <QSortFilterProxyModel>

class TDataSetTableModel;

// The data grid's sorted and filtered view. Rows go by the value their column's type gives
// them; an order or a filter of only the rows read so far would mislead, so the rest of the
// result is read first (by WholeResult, which the window supplies).
class TDataGridProxy : public QSortFilterProxyModel
{
    Q_OBJECT

  public:
    TDataGridProxy(TDataSetTableModel* source, QObject* parent);

    // Reads the rest of the result; false when the user stopped it.
    std::function<bool()> WholeResult;

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Shows the rows with a cell containing the text; an empty text shows all.
    void SetFilterText(const QString& text);

  protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

  private:
    bool ReadWholeResult() const { return !WholeResult || WholeResult(); }

    TDataSetTableModel* source_;
};
