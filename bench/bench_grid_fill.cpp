// Fills a shown grid of 6 columns with 10,000 and 20,000 rows through SetCells between Lock and
// Unlock, the way catalog fills write, and prints the time of the smaller fill and how the time
// grows when the rows double.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>

#include "core/grid/VirtualGrid.h"

namespace
{

constexpr int Columns = 6;
constexpr int Rounds = 5;

std::vector<AnsiString> MakeTexts(int rows)
{
    std::vector<AnsiString> texts;
    texts.reserve(static_cast<std::size_t>(rows) * Columns);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < Columns; ++column)
            texts.push_back("object_" + std::to_string(row) + "_" + std::to_string(column));
    return texts;
}

// Milliseconds of one fill, up to the grid having shown the result.
double FillOnce(int rows, const std::vector<AnsiString>& texts)
{
    TVirtualGrid grid;
    grid.SetColCount(Columns);
    grid.resize(800, 600);
    grid.show();
    QApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    grid.Lock();
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < Columns; ++column)
            grid.SetCells(column, row, texts[static_cast<std::size_t>(row) * Columns + column]);
    grid.Unlock();
    grid.repaint();
    QApplication::processEvents();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

double BestFill(int rows)
{
    const std::vector<AnsiString> texts = MakeTexts(rows);
    double best = FillOnce(rows, texts);
    for (int round = 1; round < Rounds; ++round)
        best = std::min(best, FillOnce(rows, texts));
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double tenThousand = BestFill(10000);
    const double twentyThousand = BestFill(20000);
    std::printf("grid_fill_10k_ms: %.2f\n", tenThousand);
    std::printf("grid_fill_20k_ms: %.2f\n", twentyThousand);
    std::printf("grid_fill_doubling_ratio: %.2f\n", twentyThousand / tenThousand);
    return 0;
}
