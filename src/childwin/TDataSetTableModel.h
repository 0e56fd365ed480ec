#pragma once

#include <functional>

#include <QAbstractTableModel>

#include "core/data/IDataSetObserver.h"

class TDataSet;

// The results grid's view of a data set: cells are read from the data set's row storage when
// the grid paints them, never copied. A result still streaming from the server is fetched
// further as the grid scrolls towards its end (Qt's fetchMore), so the first rows show at once;
// each fetch waits in the statement wait, and none is asked for while a statement runs.
// An editing grid derives from it and may show rows the data set does not store yet.
class TDataSetTableModel : public QAbstractTableModel, private IDataSetObserver
{
    Q_OBJECT

  public:
    // True for a cell whose value is NULL: the grid shows it apart from an empty text, which
    // reads the same in the display role.
    static constexpr int NullRole = Qt::UserRole + 1;

    explicit TDataSetTableModel(QObject* parent = nullptr);
    ~TDataSetTableModel() override;

    // Follows the data set (null: none) until another one is set or the model goes.
    void SetDataSet(TDataSet* dataSet);
    TDataSet* DataSet() const { return dataSet_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Cells a grid may open in an editor of its own that only reads them (the model never
    // takes a value back): the user selects part of a value there to copy it.
    bool CellsOpenForReading = false;

    // The data set's stored row a grid row shows; -1 for a row the data set does not store yet.
    virtual int RecordOf(int gridRow) const { return gridRow; }

  protected:
    void Reset();
    // Grid rows shown beyond the data set's stored rows.
    virtual int ExtraRows() const { return 0; }
    // The grid row that shows a stored row of the data set.
    virtual int GridRowOf(int record) const { return record; }
    // The text a grid cell shows; null for a NULL value.
    virtual QVariant CellText(int gridRow, int column) const { return StoredText(gridRow, column); }
    // The stored row's cell as the server sent it; null for a NULL value.
    QVariant StoredText(int record, int column) const;

  private:
    void DataChanged() override;
    void LayoutChanged() override;
    void RecordChanged(int row) override;
    void RowsAppended(int first, int count) override;
    void RowsReadable() override;

    TDataSet* dataSet_ = nullptr;
    int rows_ = 0;
    int columns_ = 0;
    // The grid rows asked for while the data set's rows could not be read; -1 when none were.
    mutable int unreadFirst_ = -1;
    mutable int unreadLast_ = -1;
};
