/*
 * Gathers the records a grid shows for export. Holds and ReadRest fetch more rows through Read,
 * which turns a database error into the Unread message and a cancel into false. Arrange lets the
 * sort or filter view finish ordering every row in a progress box, and Records then reads the
 * view's rows back as data set records.
 */
#include "childwin/TGridRecords.h"

#include <numeric>

#include "childwin/TDataGridProxy.h"
#include "childwin/TDataSetTableModel.h"
#include "core/EDatabaseError.h"
#include "core/data/TDataSet.h"
#include "core/ui/TProgressWait.h"
#include "core/ui/TStatementWait.h"

TGridRecords::TGridRecords(TDataSet& data, TDataGridProxy* view) : data_(data), view_(view) {}

bool TGridRecords::Picked() const
{
    // Without a view, or with a view that neither sorts nor filters, the result's own order is
    // used.
    return view_ && (view_->Sorts() || view_->Filters());
}

AnsiString TGridRecords::Picking() const
{
    if (!Picked())
        return "";
    if (!view_->Filters())
        return "The rows are saved in the grid's order.";
    return view_->Sorts() ? "Only the rows the grid's filter shows are saved, in the grid's order."
                          : "Only the rows the grid's filter shows are saved.";
}

bool TGridRecords::Holds(int rows)
{
    // Reads only the shortfall: with 20 rows held and rows 50, up to 30 more are read.
    if (data_.RowCount() < rows)
        Read(rows - data_.RowCount());
    return data_.RowCount() >= rows;
}

bool TGridRecords::ReadRest()
{
    return Read(TStatementWait::RestOfResult);
}

bool TGridRecords::Read(int count)
{
    // Rows another call read for its session are the grid's too.
    data_.TakeFetched();
    try {
        return TStatementWait::ReadRows(data_, count);
    } catch (const EDatabaseError& error) {
        // A cancel returns false, and the rows already read stay in the data set.
        if (error.Cancelled)
            return false;
        // Any other database error counts as the end of the result, so the rows held are still
        // written.
        unread_ = error.what();
        return true;
    }
}

bool TGridRecords::Arrange()
{
    if (!Picked())
        return true;
    TDataGridProxy& view = *view_;
    return TProgressWait::Run(
        "Putting the rows in the grid's order...",
        [&view] { return !view.CatchUp(TDataGridProxy::SliceMs); },
        [&view] { return view.CaughtUp(); });
}

std::vector<int> TGridRecords::Records() const
{
    std::vector<int> records;
    if (!Picked()) {
        records.resize(std::size_t(data_.RowCount()));
        // Without a sort or filter, the records are 0 to RowCount - 1 in order.
        std::iota(records.begin(), records.end(), 0);
        return records;
    }
    const auto* model = static_cast<const TDataSetTableModel*>(view_->sourceModel());
    for (const int row : view_->ShownRows())
        if (const int record = model->RecordOf(row); record >= 0)
            records.push_back(record);
    return records;
}
