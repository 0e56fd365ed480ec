#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <QAbstractItemModel>
#include <QStringList>

#include "core/AnsiString.h"

class TDataSet;

// The rows of a grid as plain data: per row an image index, a check state, its texts by column
// and its child rows. Top-level rows sit in one vector, so reaching row n costs one step.
//
// Between BeginUpdate and EndUpdate the model batches: rows appended at the end and cell
// changes of rows the views already know stay unannounced until the last EndUpdate, which
// announces them in one insertion and one change. Any other change of structure first
// announces what is pending and is then announced by itself.
//
// The model is what the catalog readers fill: rows by index, columns by index, captions and
// the column layout the grid widget showing it should follow. It knows no widget.
class TVirtualGridModel : public QAbstractItemModel
{
    Q_OBJECT

  public:
    explicit TVirtualGridModel(QObject* parent = nullptr);
    ~TVirtualGridModel() override;

    // Hooks the grid fills in: the text a cell shows, the icon of a row, a text typed into a
    // cell and a check box the user toggled. Without them a cell shows its own text.
    std::function<AnsiString(const QModelIndex& node, int column)> TextOf;
    // The icon of a row as a QVariant holding a QIcon (an empty one for none).
    std::function<QVariant(const QModelIndex& node)> IconOf;
    std::function<void(const QModelIndex& node, int column, const AnsiString& text)> TextEdited;
    std::function<void(const QModelIndex& node)> CheckToggled;
    // What a screen reader reads of a cell that shows no words of its own (a picture); none
    // reads the cell's text.
    std::function<AnsiString(const QModelIndex& node, int column)> SpokenTextOf;

    void BeginUpdate();
    void EndUpdate();
    // Announces the rows and changes held back by a bulk change so far.
    void Flush();

    int TopRowCount() const { return static_cast<int>(m_rows.size()); }
    QModelIndex TopRow(int row) const;
    // The row at the index, after raising the row count to index + 1; a negative index gives
    // the first row; with no rows at all there is none.
    QModelIndex LocateRow(int row);
    void SetTopRowCount(int count);
    void InsertTopRows(int position, int count);
    void RemoveTopRows(int position, int count);
    void Clear();
    QModelIndex AppendChild(const QModelIndex& parent);

    AnsiString Cell(const QModelIndex& node, int column) const;
    void SetCell(const QModelIndex& node, int column, const AnsiString& text);
    int Image(const QModelIndex& node) const;
    void SetImage(const QModelIndex& node, int image);
    bool Checked(const QModelIndex& node) const;
    void SetChecked(const QModelIndex& node, bool checked);

    int ColumnCount() const { return static_cast<int>(m_captions.size()); }
    void SetColumnCount(int count);
    int TotalColCount() const { return m_totalColCount; }
    void SetTotalColCount(int count) { m_totalColCount = count; }
    bool CheckSupport() const { return m_checkSupport; }
    void SetCheckSupport(bool on);
    int MainColumn() const { return m_mainColumn; }
    void SetMainColumn(int column);
    // The column whose cells hold the rows' check boxes: the main column unless set apart.
    int CheckColumn() const { return m_checkColumn >= 0 ? m_checkColumn : m_mainColumn; }
    void SetCheckColumn(int column);

    // Rows addressed by their index among the top-level rows; a row past the end is added.
    AnsiString GetCells(int column, int row);
    void SetCells(int column, int row, const AnsiString& text);
    int GetColCount() const { return ColumnCount(); }
    void SetColCount(int count) { SetColumnCount(count); }
    int GetRowCount() const { return TopRowCount(); }
    void SetRowCount(int count) { SetTopRowCount(count); }
    // Inserts count rows directly behind row at; behind the last row that is the end.
    void InsertRows(int at, int count);
    void RemoveRows(int at, int count);
    int GetImage(int row);
    void SetImage(int row, int image);
    // Check states count only while check boxes are on.
    bool GetChecked(int row);
    void SetChecked(int row, bool checked);
    // Bulk changes: the views learn of them once, at Unlock.
    void Lock() { BeginUpdate(); }
    void Unlock() { EndUpdate(); }
    // Takes the other model's rows (it is left with none) and a copy of its column layout: a
    // grid filled away from its views, on another thread, hands its rows over whole.
    void TakeContents(TVirtualGridModel& source);
    // Replaces columns and rows by a data set's fields and records; leaves it at its end.
    void GetFromDataSet(TDataSet* data);

    void SetCaption(int column, const AnsiString& caption);
    // The column layout: the grid widget follows it when told by the signals below.
    bool ColumnHidden(int column) const;
    void SetColumnHidden(int column, bool hidden);
    void SetColumnWidth(int column, int width) { emit ColumnWidthWanted(column, width); }
    void StretchColumn(int column) { emit ColumnStretchWanted(column); }

    // Case-insensitive for the letters a to z only; every other character by its code.
    static int CompareText(std::string_view left, std::string_view right);
    // Rows without cells before rows with cells, then the column's texts by CompareText.
    int CompareRows(const QModelIndex& left, const QModelIndex& right, int column) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role) override;
    void sort(int column, Qt::SortOrder order) override;

  signals:
    void ColumnHiddenChanged(int column, bool hidden);
    void ColumnWidthWanted(int column, int width);
    void ColumnStretchWanted(int column);
    // A data set's fields want room for this many digits each (and at least their captions).
    void ColumnDigitsWanted(const QList<int>& digits);

  private:
    struct TGridRow;
    using TRowList = std::vector<std::unique_ptr<TGridRow>>;

    TGridRow* RowAt(const QModelIndex& node) const;
    QModelIndex NodeOf(const TGridRow* row, int column = 0) const;
    const TRowList& Siblings(const TGridRow* parent) const;
    bool Batching() const { return m_updateCount > 0; }
    bool Pending(const TGridRow* row) const;
    void AppendTopRows(int count);
    void NotifyRowChanged(const TGridRow* row);
    void NotifyAllRowsChanged();
    static void Renumber(TRowList& rows, int from);
    static int CompareRowData(const TGridRow& left, const TGridRow& right, int column);
    static void SortRows(TRowList& rows, int column, Qt::SortOrder order);
    AnsiString DisplayText(const QModelIndex& node) const;

    TRowList m_rows;
    QStringList m_captions;
    std::vector<int> m_hiddenColumns;
    int m_totalColCount = 0;
    bool m_checkSupport = false;
    int m_mainColumn = 0;
    int m_checkColumn = -1;
    int m_updateCount = 0;
    // Top-level rows the views know; rows behind it were appended during a bulk change.
    int m_shownRows = 0;
    // Known top-level rows changed during a bulk change, -1 when none.
    int m_changedFirst = -1;
    int m_changedLast = -1;
};
