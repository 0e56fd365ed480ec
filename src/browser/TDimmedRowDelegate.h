#pragma once

#include "core/grid/TGridCellDelegate.h"

// Draws the first cell of a list row in silver when the row's second cell reads "N": the
// catalog lists keep a Y/N state there (an index that is not valid, a broken job). Lists of
// one column are drawn as they are.
class TDimmedRowDelegate : public TGridCellDelegate
{
    Q_OBJECT

  public:
    using TGridCellDelegate::TGridCellDelegate;

    static bool IsDimmed(const QModelIndex& index);
    // Silver text: the look of a row the server does not use.
    static void Dim(QStyleOptionViewItem& option);

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
