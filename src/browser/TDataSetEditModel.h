#pragma once

#include "childwin/TDataSetTableModel.h"

// The data grid's view of an editable data set: the results grid's view, paging and all, with
// editing. An edited cell goes through the data set's record editing (cached when the data set
// caches its updates); a record being inserted shows as an extra row where it will go.
class TDataSetEditModel : public TDataSetTableModel
{
    Q_OBJECT

  public:
    using TDataSetTableModel::TDataSetTableModel;

    // The grid row of the record being inserted; -1 when none is.
    int InsertRow() const;
    // Tells the view of a change the data set does not report (a record put into insert mode).
    void Refresh() { Reset(); }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    int RecordOf(int gridRow) const override;

  protected:
    int ExtraRows() const override;
    int GridRowOf(int record) const override;
    QVariant CellText(int gridRow, int column, std::size_t limit) const override;

  private:
    void WriteCell(int gridRow, int column, const QVariant& value);
};
