/*
 * Shows completion items as a frameless list of its own. Each item carries its display text with
 * codes (drawn by TCompletionDelegate), its insert text in a private role, and a readable form for
 * screen readers. SetItems rebuilds the model while keeping the current item where it can.
 * MoveCurrent steps through the rows, and ShowAt sizes the window to at most ten rows and places
 * it.
 */
#include "childwin/TCompletionPopup.h"

#include <QStandardItemModel>

#include "childwin/TCompletionDelegate.h"
#include "childwin/TCompletionFormat.h"

namespace
{

// A role of its own keeps the insert text apart from the displayed text.
constexpr int InsertTextRole = Qt::UserRole + 1;
constexpr int VisibleRows = 10;

} // namespace

TCompletionPopup::TCompletionPopup(const TImageList* images, const QStringList& columnSamples,
                                   int width)
    : QListView(nullptr), model_(new QStandardItemModel(this)),
      delegate_(new TCompletionDelegate(images, columnSamples, this)), width_(width)
{
    // As a tool-tip window it is a top-level window, which ShowAt positions in screen coordinates.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setModel(model_);
    setItemDelegate(delegate_);
    setAccessibleName("Completion list");
}

void TCompletionPopup::SetItems(const QList<QPair<QString, QString>>& items)
{
    // The current insert text is read first, because clearing the model drops the current index.
    const QString current = CurrentInsertText();
    int currentRow = 0;
    model_->clear();
    for (const auto& [insertText, displayText] : items) {
        auto* item = new QStandardItem(displayText);
        item->setData(insertText, InsertTextRole);
        item->setData(SpokenText(displayText), Qt::AccessibleTextRole);
        // The row count before appending is the new row's index. When insert texts repeat, the
        // last match becomes current.
        if (insertText == current)
            currentRow = model_->rowCount();
        model_->appendRow(item);
    }
    // An empty list has no current index, so CurrentInsertText returns empty.
    if (!items.isEmpty())
        setCurrentIndex(model_->index(currentRow, 0));
}

// A screen reader reads an item's columns as the list shows them, without their formatting
// codes: "id int4", not "id\column{}\color{clNavy}int4".
QString TCompletionPopup::SpokenText(const QString& displayText)
{
    const TCompletionFormat shown = TCompletionFormat::Parse(displayText.toStdString());
    QStringList columns;
    for (int column = 0; column < int(shown.Columns.size()); ++column)
        if (const AnsiString text = shown.ColumnText(column); !text.empty())
            columns << QString::fromStdString(text);
    return columns.join(' ');
}

int TCompletionPopup::Count() const
{
    return model_->rowCount();
}

QString TCompletionPopup::CurrentInsertText() const
{
    return currentIndex().data(InsertTextRole).toString();
}

QString TCompletionPopup::DisplayText(int row) const
{
    return model_->index(row, 0).data(Qt::DisplayRole).toString();
}

void TCompletionPopup::MoveCurrent(int delta)
{
    if (Count() == 0)
        return;
    // For example, row 3 moved by -10 stops at 0, and with 25 rows, row 20 moved by 10 stops at
    // 24.
    const int row = std::clamp(currentIndex().row() + delta, 0, Count() - 1);
    setCurrentIndex(model_->index(row, 0));
    scrollTo(currentIndex());
}

void TCompletionPopup::SetColumnSample(int column, const QString& sample)
{
    delegate_->SetColumnSample(column, sample);
    // The rows are laid out again so the new column widths show at once.
    doItemsLayout();
}

void TCompletionPopup::ShowAt(const QPoint& globalTopLeft)
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int rowHeight =
        std::max(itemDelegate()->sizeHint(option, model_->index(0, 0)).height(), 1);
    // With 25 items and 18-pixel rows, the list is 180 pixels plus its frame.
    resize(width_, rowHeight * std::min(Count(), VisibleRows) + 2 * frameWidth());
    move(globalTopLeft);
    show();
}
