#include "childwin/TRowNumbersHeader.h"

#include <algorithm>
#include <array>

#include <QFontMetrics>

namespace
{

// The rows measured at each end, as by Qt's header.
constexpr int RowsAtEachEnd = 100;

// A text's width as the sum of its characters' widths (digits are not kerned), each character
// of the few a row number has measured once.
class TCharacterWidths
{
  public:
    explicit TCharacterWidths(const QFont& font) : metrics_(font) { ascii_.fill(-1); }

    int Of(const QString& text)
    {
        int width = 0;
        for (const QChar c : text)
            width += Of(c);
        return width;
    }

  private:
    int Of(QChar c)
    {
        if (c.unicode() >= ascii_.size())
            return metrics_.horizontalAdvance(c);
        int& width = ascii_[c.unicode()];
        if (width < 0)
            width = metrics_.horizontalAdvance(c);
        return width;
    }

    QFontMetrics metrics_;
    std::array<int, 128> ascii_;
};

} // namespace

TRowNumbersHeader::TRowNumbersHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
{
    // As the table view's own row header.
    setSectionsClickable(true);
    setHighlightSections(true);
}

QSize TRowNumbersHeader::sizeHint() const
{
    const int row = WidestNumberRow();
    return row < 0 ? QSize(0, 0) : sectionSizeFromContents(row);
}

int TRowNumbersHeader::WidestNumberRow() const
{
    // Qt measures a caption in bold, the way a highlighted one shows.
    QFont bold = font();
    bold.setBold(true);
    TCharacterWidths widths(bold);
    int widest = -1;
    int widestWidth = -1;
    const auto take = [&](int row) {
        if (isSectionHidden(row))
            return false;
        const int width = widths.Of(model()->headerData(row, orientation()).toString());
        if (width > widestWidth) {
            widest = row;
            widestWidth = width;
        }
        return true;
    };
    const int rows = count();
    int row = 0;
    for (int taken = 0; taken < RowsAtEachEnd && row < rows; ++row)
        taken += take(row) ? 1 : 0;
    const int lastEnd = std::max(row, rows - RowsAtEachEnd);
    for (int last = rows - 1, taken = 0; last >= lastEnd && taken < RowsAtEachEnd; --last)
        taken += take(last) ? 1 : 0;
    return widest;
}
