/*
 * A tree view over its own TVirtualGridModel. Index-based calls go straight to the model, and the
 * grid fills the model's hooks with lambdas that forward to its On… handlers, so the model asks
 * the grid for each cell's text, icon and spoken text and reports edits and toggled boxes. The
 * model's layout signals drive the header. A header click sorts the model. Typed keys search the
 * visible rows from the focused one, wrapping at the end.
 */
#include "core/grid/VirtualGrid.h"

#include <QApplication>
#include <QPainter>

#include "core/data/TDataSet.h"
#include "core/grid/TGridCellDelegate.h"
#include "core/grid/TVirtualGridHeader.h"
#include "core/grid/TVirtualGridModel.h"

// The model is created in the initialiser list with the grid as its parent, so it exists before
// the constructor body hands it to the view and the hooks.
TVirtualGrid::TVirtualGrid(QWidget* owner) : QTreeView(owner), m_model(new TVirtualGridModel(this))
{
    m_searchCollator.setCaseSensitivity(Qt::CaseInsensitive);
    auto* header = new TVirtualGridHeader(this);
    setHeader(header);
    setModel(m_model);
    setItemDelegate(new TGridCellDelegate(this));
    ConnectModelHooks();
    ConnectModelLayout();

    setFrameShape(QFrame::NoFrame);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Editing starts with the edit key or with a click on a cell whose row is already selected,
    // not with a double click.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    header->setStretchLastSection(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // No column shows as sorted until the first header click, matching m_sortColumn starting at
    // -1.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setHighlightSections(false);
    connect(header, &QHeaderView::sectionClicked, this, &TVirtualGrid::HeaderClick);
    // The model's text hook reaches this through OnGetText, so a form that replaces OnGetText
    // later needs no new connection.
    OnGetText = [this](const QModelIndex& node, int column) { return TextUpdater(node, column); };
}

TVirtualGrid::~TVirtualGrid() = default;

void TVirtualGrid::ConnectModelHooks()
{
    // Each lambda reads the grid's handler when it is called, not when it is connected, so
    // handlers may be set or swapped at any time; an unset one gives empty text or does nothing.
    m_model->TextOf = [this](const QModelIndex& node, int column) {
        return OnGetText ? OnGetText(node, column) : AnsiString();
    };
    m_model->IconOf = [this](const QModelIndex& node) { return QVariant(IconOf(node)); };
    m_model->TextEdited = [this](const QModelIndex& node, int column, const AnsiString& text) {
        if (OnNewText)
            OnNewText(node, column, text);
    };
    m_model->SpokenTextOf = [this](const QModelIndex& node, int column) {
        return OnGetSpokenText ? OnGetSpokenText(node, column) : AnsiString();
    };
    m_model->CheckToggled = [this](const QModelIndex& node) {
        if (OnChecked)
            OnChecked(node);
    };
}

QIcon TVirtualGrid::IconOf(const QModelIndex& node) const
{
    if (!OnGetImageIndex)
        return {};
    const int image = OnGetImageIndex(node);
    // Any index outside the list gives no icon. With three images, 0 to 2 pick one, while 3 or -1
    // give an empty QIcon.
    return image >= 0 && image < m_images.size() ? m_images[image] : QIcon();
}

void TVirtualGrid::SetImages(const QList<QIcon>& images)
{
    m_images = images;
    // Only the view is repainted; the model learns nothing, as icons are asked for at paint time.
    viewport()->update();
}

int TVirtualGrid::TotalColCount() const
{
    return m_model->TotalColCount();
}

void TVirtualGrid::SetTotalColCount(int count)
{
    m_model->SetTotalColCount(count);
}

bool TVirtualGrid::CheckSupport() const
{
    return m_model->CheckSupport();
}

void TVirtualGrid::SetCheckSupport(bool on)
{
    m_model->SetCheckSupport(on);
}

int TVirtualGrid::MainColumn() const
{
    return m_model->MainColumn();
}

void TVirtualGrid::SetMainColumn(int column)
{
    m_model->SetMainColumn(column);
}

void TVirtualGrid::SetCheckColumn(int column)
{
    m_model->SetCheckColumn(column);
}

TVirtualGridHeader* TVirtualGrid::Header() const
{
    return static_cast<TVirtualGridHeader*>(header());
}

AnsiString TVirtualGrid::GetCells(int column, int row)
{
    return m_model->GetCells(column, row);
}

void TVirtualGrid::SetCells(int column, int row, const AnsiString& text)
{
    m_model->SetCells(column, row, text);
}

int TVirtualGrid::GetColCount() const
{
    return m_model->ColumnCount();
}

void TVirtualGrid::SetColCount(int count)
{
    m_model->SetColumnCount(count);
}

int TVirtualGrid::GetRowCount() const
{
    return m_model->TopRowCount();
}

void TVirtualGrid::SetRowCount(int count)
{
    m_model->SetTopRowCount(count);
}

void TVirtualGrid::InsertRows(int at, int count)
{
    m_model->InsertRows(at, count);
}

void TVirtualGrid::RemoveRows(int at, int count)
{
    m_model->RemoveRows(at, count);
}

int TVirtualGrid::GetImage(int row)
{
    return m_model->GetImage(row);
}

void TVirtualGrid::SetImage(int row, int image)
{
    m_model->SetImage(row, image);
}

bool TVirtualGrid::GetChecked(int row)
{
    return m_model->GetChecked(row);
}

void TVirtualGrid::SetChecked(int row, bool checked)
{
    m_model->SetChecked(row, checked);
}

bool TVirtualGrid::IsSelected() const
{
    return currentIndex().isValid();
}

int TVirtualGrid::GetIndex() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TVirtualGrid::SetIndex(int row)
{
    // A row at or past the count is ignored, but a negative row selects the first. With 3 rows,
    // SetIndex(-5) selects row 0 and SetIndex(3) does nothing.
    if (row >= GetRowCount())
        return;
    const QModelIndex node = m_model->TopRow(std::max(row, 0));
    if (!node.isValid())
        return;
    // A row appended during a bulk change is not yet announced to the view; flushing first lets
    // the view know the row before it becomes current.
    m_model->Flush();
    setCurrentIndex(node);
}

AnsiString TVirtualGrid::GetSelected(int column) const
{
    return m_model->Cell(currentIndex(), column);
}

int TVirtualGrid::GetSelectedImage() const
{
    return m_model->Image(currentIndex());
}

bool TVirtualGrid::GetSelectedCheck() const
{
    // While check boxes are off, the stored state is ignored and the answer is false.
    return CheckSupport() && m_model->Checked(currentIndex());
}

QModelIndex TVirtualGrid::GetNodeAtIndex(int row)
{
    // Unlike SetIndex, this adds rows: asking for row 9 of 3 rows raises the count to 10.
    return m_model->LocateRow(row);
}

AnsiString TVirtualGrid::GetStringAtNode(const QModelIndex& node, int column) const
{
    return m_model->Cell(node, column);
}

int TVirtualGrid::GetImageAtNode(const QModelIndex& node) const
{
    return m_model->Image(node);
}

void TVirtualGrid::AddChild(int row, const AnsiString& text)
{
    // The parent row is made if it is missing, and the child's text goes into column 0.
    const QModelIndex parent = m_model->LocateRow(row);
    if (parent.isValid())
        m_model->SetCell(m_model->AppendChild(parent), 0, text);
}

bool TVirtualGrid::IsChild(const QModelIndex& node) const
{
    const QModelIndex parent = GetParent(node);
    // True only for second-level rows: the parent must exist and be top-level, so a grandchild
    // gives false.
    return parent.isValid() && !parent.parent().isValid();
}

QModelIndex TVirtualGrid::GetParent(const QModelIndex& node) const
{
    return node.isValid() ? m_model->parent(node) : QModelIndex();
}

void TVirtualGrid::Lock()
{
    m_model->Lock();
}

void TVirtualGrid::Unlock()
{
    m_model->Unlock();
}

void TVirtualGrid::Clear()
{
    m_model->Clear();
}

AnsiString TVirtualGrid::TextUpdater(const QModelIndex& node, int column) const
{
    // With check boxes on, the main column shows only the box.
    if (column < 0 || (CheckSupport() && column == m_model->CheckColumn()))
        return {};
    return m_model->Cell(node, column);
}

void TVirtualGrid::HeaderClick(int column)
{
    // The header reports clicks of the left button only.
    if (column == m_sortColumn)
        m_sortDirection =
            m_sortDirection == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else {
        // A new column always starts ascending; a second click on the same column reverses the
        // order, a third restores ascending.
        m_sortColumn = column;
        m_sortDirection = Qt::AscendingOrder;
    }
    m_model->sort(m_sortColumn, m_sortDirection);
    header()->setSortIndicator(m_sortColumn, m_sortDirection);
}

int TVirtualGrid::CompareNodes(const QModelIndex& left, const QModelIndex& right, int column) const
{
    return m_model->CompareRows(left, right, column);
}

int TVirtualGrid::IncrementalSearch(const QModelIndex& node, const QString& text) const
{
    // Only the prefix of column 0's shown text, as long as the typed text, is compared, without
    // regard to case. 0 means a match: "ab" against "Abc" compares with "Ab".
    const QString shown = QString::fromStdString(OnGetText ? OnGetText(node, 0) : AnsiString());
    return m_searchCollator.compare(text, shown.left(text.size()));
}

void TVirtualGrid::keyboardSearch(const QString& search)
{
    if (!m_incrementalSearch || search.isEmpty() || m_model->rowCount() == 0)
        return;
    // Keys typed within the platform's input interval extend the previous text; a longer pause
    // starts a new one.
    const bool continuing =
        m_searchClock.isValid() && !m_searchClock.hasExpired(QApplication::keyboardInputInterval());
    m_searchText = continuing ? m_searchText + search : search;
    m_searchClock.start();

    // A longer text tries the focused row first; a new search starts behind it.
    const QModelIndex focused = currentIndex().siblingAtColumn(0);
    QModelIndex start = focused.isValid() ? focused : m_model->index(0, 0);
    if (focused.isValid() && !continuing)
        start = NextVisibleRow(focused);
    // Each visible row is tried once, wrapping to the first row, until the walk comes back to
    // where it started. With no match the current row stays.
    QModelIndex row = start;
    do {
        if (IncrementalSearch(row, m_searchText) == 0) {
            setCurrentIndex(row);
            scrollTo(row);
            return;
        }
        row = NextVisibleRow(row);
    } while (row != start);
}

QModelIndex TVirtualGrid::NextVisibleRow(const QModelIndex& node) const
{
    // indexBelow follows the visible order, skipping children of collapsed rows; past the last row
    // the walk restarts at the first top-level row.
    const QModelIndex below = indexBelow(node);
    return below.isValid() ? below : m_model->index(0, 0);
}

void TVirtualGrid::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    // Grid lines are drawn over the default painting: one along the row's bottom and one at the
    // right edge of each shown column.
    QTreeView::drawRow(painter, option, index);
    painter->save();
    painter->setPen(palette().color(QPalette::Midlight));
    const QRect& row = option.rect;
    painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    for (int visual = 0; visual < header()->count(); ++visual) {
        // Columns are visited in screen order and mapped to their logical number, as the user may
        // have moved them.
        const int column = header()->logicalIndex(visual);
        if (header()->isSectionHidden(column))
            continue;
        const int right = header()->sectionViewportPosition(column) + header()->sectionSize(column);
        // One pixel left of the edge keeps the line inside the column's own section.
        painter->drawLine(right - 1, row.top(), right - 1, row.bottom());
    }
    painter->restore();
}

void TVirtualGrid::ConnectModelLayout()
{
    connect(m_model, &TVirtualGridModel::ColumnHiddenChanged, this, &QTreeView::setColumnHidden);
    connect(m_model, &TVirtualGridModel::ColumnWidthWanted, this, &QTreeView::setColumnWidth);
    connect(m_model, &TVirtualGridModel::ColumnStretchWanted, this,
            [this](int column) { header()->setSectionResizeMode(column, QHeaderView::Stretch); });
    connect(m_model, &TVirtualGridModel::ColumnDigitsWanted, this, &TVirtualGrid::FitColumns);
}

void TVirtualGrid::FitColumns(const QList<int>& digits)
{
    const QFontMetrics metrics(header()->font());
    // A column's room is measured in widths of '0' plus 4 pixels each.
    const int digitWidth = metrics.horizontalAdvance('0') + 4;
    for (int column = 0; column < digits.size(); ++column) {
        const QString caption =
            m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        // The caption gets its text width plus 2 pixels each side and 4 more as the least width. A
        // 30-pixel caption needs at least 38.
        const int least = metrics.horizontalAdvance(caption) + 2 * 2 + 4;
        header()->resizeSection(column,
                                std::min(std::max(digits[column] * digitWidth, least), 200));
    }
    if (!digits.isEmpty())
        header()->setMinimumSectionSize(std::min(header()->minimumSectionSize(), 60));
}

void TVirtualGrid::GetFromDataSet(TDataSet* data)
{
    m_model->GetFromDataSet(data);
}
