#pragma once

#include <optional>

class IBaseQuery;
class QLineEdit;
class QString;
class QTableView;
class TDataGridProxy;

// What a data grid's filter and search bars and its stretch and reset do, shared by the
// windows whose grid reads a query's rows through a TDataGridProxy.
class TGridBars
{
  public:
    TGridBars(QTableView& grid, TDataGridProxy& view, QLineEdit& filterBar, QLineEdit& searchBar);

    // Fits all columns into the grid's width.
    void Stretch();
    // A hidden filter bar filters nothing.
    void ShowFilterBar(bool shown);
    void ShowSearchBar(bool shown);
    // No filter and no order: how every new result starts.
    void Reset();
    // Moves to the first cell that starts with the text.
    void Search(const QString& text);

    // The real number of the query's rows: the rest of its result read, then its rows stepped
    // through from the first to the end with its controls disabled; the grid is left on its
    // last row. Nothing when the user stopped the read. A closed result raises its error.
    std::optional<int> RealRowsCount(IBaseQuery& query);

  private:
    static int CountRows(IBaseQuery& query);
    void GoToLastRow();

    QTableView& grid_;
    TDataGridProxy& view_;
    QLineEdit& filterBar_;
    QLineEdit& searchBar_;
};
