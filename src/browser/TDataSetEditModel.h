#pragma once

#include <QAbstractTableModel>

#include "core/data/IDataSetObserver.h"

class TDataSet;

// The data grid's view of an editable data set. Cells are read from the data set's row
// storage as the grid paints them, never copied, and a result still streaming from the
// server is fetched further as the grid scrolls towards its end, so a large table shows at
// once. An edited cell goes through the data set's record editing (cached when the data set
// caches its updates); a record being inserted shows as an extra row where it will go.
class TDataSetEditModel : public QAbstractTableModel, private IDataSetObserver
{
    Q_OBJECT

  public:
    explicit TDataSetEditModel(QObject* parent = nullptr);
    ~TDataSetEditModel() override;

    // Follows the data set (null: none) until another one is set or the model goes.
    void SetDataSet(TDataSet* dataSet);
    TDataSet* DataSet() const { return dataSet_; }
    // The grid row of the record being inserted; -1 when none is.
    int InsertRow() const;
    // Tells the view of a change the data set does not report (a record put into insert mode).
    void Refresh() { Reset(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

  private:
    void DataChanged() override;
    void LayoutChanged() override;
    void RecordChanged(int row) override;
    void RowsAppended(int first, int count) override;
    void Reset();
    // The data set's row shown in a grid row (the insert row has none).
    int RecordOf(int gridRow) const;
    QVariant CellText(int gridRow, int column) const;
    void WriteCell(int gridRow, int column, const QVariant& value);

    TDataSet* dataSet_ = nullptr;
    int rows_ = 0;
    int columns_ = 0;
};
