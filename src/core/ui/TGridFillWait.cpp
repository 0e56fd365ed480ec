/*
 * Moves the grid's contents into a model of its own, lets TStatementWait::Run fill that model, and
 * hands the contents back when Fill returns or throws. Column signals raised during the fill are
 * connected directly, so they run on the filling thread. They are only recorded there, then
 * replayed on the shown model after its contents return.
 */
#include "core/ui/TGridFillWait.h"

#include <vector>

#include "core/TScopeExit.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/ui/TStatementWait.h"

void TGridFillWait::Fill(TVirtualGridModel& shown,
                         const std::function<void(TVirtualGridModel*)>& fill,
                         const std::function<void()>& cancel)
{
    TVirtualGridModel away;
    away.TakeContents(shown);
    // The column wishes of the fill reach the grid with its rows, on this thread.
    std::vector<std::function<void()>> wishes;
    QObject::connect(
        &away, &TVirtualGridModel::ColumnWidthWanted, &away,
        [&](int column, int width) {
            // Only the call is stored here; shown is not touched until handBack runs.
            wishes.push_back([&shown, column, width] { shown.SetColumnWidth(column, width); });
        },
        Qt::DirectConnection);
    QObject::connect(
        &away, &TVirtualGridModel::ColumnStretchWanted, &away,
        [&](int column) { wishes.push_back([&shown, column] { shown.StretchColumn(column); }); },
        Qt::DirectConnection);
    QObject::connect(
        &away, &TVirtualGridModel::ColumnDigitsWanted, &away,
        [&](const QList<int>& digits) {
            wishes.push_back([&shown, digits] { emit shown.ColumnDigitsWanted(digits); });
        },
        Qt::DirectConnection);
    // The contents go back first, then each wish in the order it was made, so widths and stretches
    // apply to the returned columns.
    const auto handBack = [&] {
        shown.TakeContents(away);
        for (const std::function<void()>& wish : wishes)
            wish();
    };
    // Runs handBack as Fill leaves, also when Run throws, so the grid gets its rows back after a
    // read that fails part-way.
    const TScopeExit handingBack(handBack);
    TStatementWait::Run([&] { fill(&away); }, cancel);
}
