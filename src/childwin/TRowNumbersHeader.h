#pragma once

#include <QHeaderView>

// The row numbers down a grid's left side, as wide as the widest number among the first and the
// last hundred rows, as Qt's own header is. Qt's header finds that width by laying out each of
// those numbers as text whenever rows come in or the grid lays itself out, which took most of
// the time a grid needed to show a new result; this one adds up the widths of their characters
// and lays out only the widest number.
class TRowNumbersHeader : public QHeaderView
{
  public:
    explicit TRowNumbersHeader(QWidget* parent);

    QSize sizeHint() const override;

  private:
    // The row whose number is widest among those Qt's header measures; -1 for none.
    int WidestNumberRow() const;
};
