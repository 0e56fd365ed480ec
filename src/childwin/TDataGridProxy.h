#pragma once

#include <memory>
#include <vector>

#include <QAbstractProxyModel>
#include <QTimer>

#include "childwin/TGridArrangement.h"

class QWidget;
class TDataSetTableModel;

// The data grid's sorted and filtered view. Rows go by the value their column's type gives
// them; an order or a filter of only the rows read so far would mislead, so the rest of the
// result is read first (when the user stops that read, the rows read are sorted or filtered).
// Unsorted and unfiltered it shows the rows as they are, and rows coming in reach the grid at
// no cost of their own. A new order or filter is worked out aside (TGridArrangement) while the
// grid goes on showing what it had, and then shown in one change; up to ArrangedAtOnce rows
// are arranged at once. Rows coming in or edited meanwhile take their places in the order.
class TDataGridProxy : public QAbstractProxyModel
{
    Q_OBJECT

  public:
    static constexpr int ArrangedAtOnce = 20000;
    // Up to this many rows coming into a sorted or filtered view are placed at once.
    static constexpr int PlacedAtOnce = 1000;
    // The longest slice of the arranging at a time, on the user-interface thread.
    static constexpr int SliceMs = 30;

    TDataGridProxy(TDataSetTableModel* source, QObject* parent);
    ~TDataGridProxy() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // The captions are the source's; a row's number is its source row's.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Shows the rows with a cell containing the text, case aside; an empty text shows all.
    // The rest of the result is read first, keys typed into keysFor's window meanwhile kept
    // for it.
    void SetFilterText(const QString& text, QWidget* keysFor = nullptr);
    // Reads the rest of the result; false when the user stopped it or it failed. Keys typed
    // into keysFor's window meanwhile reach it once the read has ended.
    bool ReadWholeResult(QWidget* keysFor = nullptr) const;
    // An order or a filter asked for is still being worked out.
    bool Arranging() const { return job_ != nullptr; }
    bool Sorts() const { return asked_.Column >= 0; }
    bool Filters() const { return !asked_.Filter.isEmpty(); }
    // Works for about budgetMs towards what the grid shows following the order and the filter
    // for every row the source holds (rows it has not told of yet included); true once it does.
    bool CatchUp(int budgetMs);
    // How far CatchUp has come, 0 to 1.
    double CaughtUp() const;
    // The source rows shown now, in their order.
    std::vector<int> ShownRows() const;

  signals:
    // What the grid shows follows the order and the filter asked for.
    void Arranged();

  private:
    bool Unarranged() const { return !Sorts() && !Filters(); }
    // Works out what the grid shows for the order and the filter asked, from what it shows.
    void Arrange();
    // Works out the rows shown next: kept checked against the filter when checkKept and
    // sorted when sortKept, added put in their places.
    void Start(std::vector<int> kept, bool checkKept, bool sortKept, std::vector<int> added);
    // Added (a few) filtered and put into kept by halving, at once.
    std::vector<int> Placed(std::vector<int> kept, std::vector<int> added) const;
    void ArrangeStep();
    void TakeArrangement();
    // The grid shows the rows arranged for what was asked.
    void ShowArranged(std::vector<int> shown);
    // The grid shows these source rows, in this order (identity: all of them as they are).
    void Show(std::vector<int> shown, bool identity);
    void SourceAboutToBeReset();
    void SourceReset();
    void SourceRowsAboutToBeInserted(const QModelIndex& parent, int first, int last);
    void SourceRowsInserted(const QModelIndex& parent, int first, int last);
    void SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles);
    // Whether an edited source row still shows where it is, and shows or not as it should.
    bool StillFits(int row) const;

    TDataSetTableModel* source_;
    TGridArrangement::TAsked asked_;
    // Filters asked for so far: a read for one may meet the next.
    int filtersAsked_ = 0;
    // What the rows shown were arranged by, and the source rows looked at for it.
    TGridArrangement::TAsked shownBy_;
    int looked_ = 0;
    bool identity_ = true;
    std::vector<int> shown_;
    std::vector<int> fromSource_;
    std::unique_ptr<TGridArrangement> job_;
    int jobLooked_ = 0;
    QTimer steps_;
};
