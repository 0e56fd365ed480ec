#pragma once

#include <QObject>

class QTableView;

// Rows read in while the user holds the scroll bar's handle at the end give the row-number
// header a new offset without repainting it: the numbers stayed drawn for the old offset,
// part of a row away from their rows. The header is repainted whenever the range grows.
class TRowNumbersRepaint : public QObject
{
  public:
    // Follows the grid's model as set now, for as long as the grid lives.
    explicit TRowNumbersRepaint(QTableView* grid);
};
