#pragma once

#include <functional>

#include <QCollator>
#include <QElapsedTimer>
#include <QIcon>
#include <QList>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include "core/AnsiString.h"

class TDataSet;
class TVirtualGridHeader;
class TVirtualGridModel;

// The program's grid of text: rows of string cells under a header of columns, an image and a
// check box per row, child rows under a row, sorting by a header click and type-ahead search.
// Rows are addressed by their index among the top-level rows, columns by index; nodes (rows of
// any level) are model indexes of column 0. A grid made without a parent and never shown
// serves as a plain result table.
class TVirtualGrid : public QTreeView
{
    Q_OBJECT

  public:
    explicit TVirtualGrid(QWidget* owner = nullptr);
    ~TVirtualGrid() override;

    // Events. OnGetText starts as TextUpdater; a form may put its own handler in its place.
    // OnGetImageIndex picks the row's image from Images (none when unset or out of range).
    // OnNewText receives what the user typed into a cell; the grid itself keeps none of it.
    // OnChecked tells of a check box the user toggled (not of SetChecked).
    // OnPaintText may change the font and colours a cell's text is painted in.
    std::function<AnsiString(const QModelIndex& node, int column)> OnGetText;
    std::function<int(const QModelIndex& node)> OnGetImageIndex;
    std::function<void(const QModelIndex& node, int column, QStyleOptionViewItem& option)>
        OnPaintText;
    std::function<void(const QModelIndex& node, int column, const AnsiString& text)> OnNewText;
    std::function<void(const QModelIndex& node)> OnChecked;
    // What a screen reader reads of a cell showing only a picture; unset, the cell's text.
    std::function<AnsiString(const QModelIndex& node, int column)> OnGetSpokenText;

    const QList<QIcon>& Images() const { return m_images; }
    void SetImages(const QList<QIcon>& images);
    int TotalColCount() const;
    void SetTotalColCount(int count);
    bool CheckSupport() const;
    void SetCheckSupport(bool on);
    int MainColumn() const;
    void SetMainColumn(int column);
    // The column of the check boxes, which shows no text: the main column unless set apart.
    void SetCheckColumn(int column);
    bool IncrementalSearchOn() const { return m_incrementalSearch; }
    void SetIncrementalSearch(bool on) { m_incrementalSearch = on; }
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortDirection() const { return m_sortDirection; }
    TVirtualGridHeader* Header() const;
    // The rows and columns the grid shows; catalog readers fill it.
    TVirtualGridModel* Model() const { return m_model; }

    AnsiString GetCells(int column, int row);
    void SetCells(int column, int row, const AnsiString& text);
    int GetColCount() const;
    void SetColCount(int count);
    int GetRowCount() const;
    void SetRowCount(int count);
    void InsertRows(int at, int count);
    void RemoveRows(int at, int count);
    int GetImage(int row);
    void SetImage(int row, int image);
    bool GetChecked(int row);
    void SetChecked(int row, bool checked);
    bool IsSelected() const;
    int GetIndex() const;
    void SetIndex(int row);
    AnsiString GetSelected(int column) const;
    int GetSelectedImage() const;
    bool GetSelectedCheck() const;
    QModelIndex GetNodeAtIndex(int row);
    AnsiString GetStringAtNode(const QModelIndex& node, int column) const;
    int GetImageAtNode(const QModelIndex& node) const;
    void AddChild(int row, const AnsiString& text);
    bool IsChild(const QModelIndex& node) const;
    QModelIndex GetParent(const QModelIndex& node) const;
    // Bulk changes: the views learn of them once, at Unlock.
    void Lock();
    void Unlock();
    // Removes every row; the columns and TotalColCount stay.
    void Clear();
    // Replaces columns and rows by a data set's fields and records; leaves it at its end.
    void GetFromDataSet(TDataSet* data);

    // The grid's own handlers.
    AnsiString TextUpdater(const QModelIndex& node, int column) const;
    void HeaderClick(int column);
    int CompareNodes(const QModelIndex& left, const QModelIndex& right, int column) const;
    int IncrementalSearch(const QModelIndex& node, const QString& text) const;

    void keyboardSearch(const QString& search) override;

  protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

  private:
    void ConnectModelHooks();
    void ConnectModelLayout();
    void FitColumns(const QList<int>& digits);
    QIcon IconOf(const QModelIndex& node) const;
    QModelIndex NextVisibleRow(const QModelIndex& node) const;

    TVirtualGridModel* m_model;
    QList<QIcon> m_images;
    bool m_incrementalSearch = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortDirection = Qt::AscendingOrder;
    QString m_searchText;
    QElapsedTimer m_searchClock;
    QCollator m_searchCollator;
};
