#pragma once

#include <cstddef>
#include <functional>

#include <QAbstractTableModel>
#include <QTimer>

#include "core/data/IDataSetObserver.h"

class QWidget;
class TDataSet;

// The results grid's view of a data set: cells are read from the data set's row storage when
// the grid paints them, never copied. A result still streaming from the server is fetched
// further as the grid scrolls towards its end (Qt's fetchMore), so the first rows show at once;
// each fetch waits in the statement wait while the grid goes on showing the rows it has, and
// none is asked for while a statement runs.
// An editing grid derives from it and may show rows the data set does not store yet.
class TDataSetTableModel : public QAbstractTableModel, private IDataSetObserver
{
    Q_OBJECT

  public:
    // True for a cell whose value is NULL: the grid shows it apart from an empty text, which
    // reads the same in the display role.
    static constexpr int NullRole = Qt::UserRole + 1;
    // What a grid shows of a NULL value, and what a screen reader reads of it.
    static constexpr const char* NullText = "(null)";
    // A cell shows (Qt::DisplayRole) at most this many bytes of its value: painting a value of
    // megabytes, which the grid cuts to its column's width anyway, stopped the window for
    // seconds at every paint. Its editor, the sorting and the filter read the whole value
    // (Qt::EditRole); copies and exports read the data set.
    static constexpr std::size_t ShownBytes = 4096;
    // Rows the data set adds in one go beyond this many (the rest of a result read for another
    // window's statement) are told to the grid this many at a time from the event loop: ten
    // million rows told at once stopped the window for seconds while the grid took them.
    static constexpr int RowsToldAtOnce = 250000;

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
    // Reads the rest of the result in the statement wait, the grid showing the rows it has
    // meanwhile; false when the user stopped it or it failed (the error shown). Keys typed into
    // keysFor's window meanwhile reach it once the read has ended.
    bool FetchRest(QWidget* keysFor = nullptr);
    // Tells the grid of the next of the data set's rows it was not told of yet (rows come in
    // parts), as the event loop would; RowsUntold while some are left.
    void TellMoreRows() { TellRows(RowsToldAtOnce); }
    bool RowsUntold() const;

    // Cells a grid may open in an editor of its own that only reads them (the model never
    // takes a value back): the user selects part of a value there to copy it.
    bool CellsOpenForReading = false;

    // The data set's stored row a grid row shows; -1 for a row the data set does not store yet.
    virtual int RecordOf(int gridRow) const { return gridRow; }

  signals:
    // The result ended before its last row (its read stopped so that another statement could
    // run, or failed): why, for the window to tell.
    void CutShort(const QString& why);

  protected:
    void Reset();
    // Grid rows shown beyond the data set's stored rows.
    virtual int ExtraRows() const { return 0; }
    // The grid row that shows a stored row of the data set.
    virtual int GridRowOf(int record) const { return record; }
    // The text of a grid cell, from at most limit bytes of its value; null for a NULL value.
    virtual QVariant CellText(int gridRow, int column, std::size_t limit) const
    {
        return StoredText(gridRow, column, limit);
    }
    // The stored row's cell as the server sent it (a boolean as "True" or "False", binary
    // as hex digits), as CellText; null for a NULL value.
    QVariant StoredText(int record, int column, std::size_t limit) const;

  private:
    void DataChanged() override;
    void LayoutChanged() override;
    void RecordChanged(int row) override;
    void RowsAppended(int first, int count) override;
    bool ReadRows(int count, QWidget* keysFor = nullptr);
    // Tells the grid of at most count more of the data set's rows; the rest follow from the
    // event loop.
    void TellRows(int count);
    void RowsReadable() override;
    void ResultCutShort(const AnsiString& why) override;

    TDataSet* dataSet_ = nullptr;
    int rows_ = 0;
    int columns_ = 0;
    // The grid rows asked for while the data set's rows could not be read; -1 when none were.
    mutable int unreadFirst_ = -1;
    mutable int unreadLast_ = -1;
    QTimer moreRows_;
};
