/*
 * A tree model for the grids, in which each row owns its children and its cell texts; rows are
 * reached from model indexes through a parent pointer and the row's stored position. Writes go
 * through SetCell, SetImage and SetChecked, or through the row-number wrappers, which grow the
 * list on demand. While a batch is open, new top rows stay hidden from views because m_shownRows
 * lags behind, and changes to shown rows merge into one range. Flush announces both when the last
 * EndUpdate closes the batch. Optional callbacks supply display text, icons and spoken text, and
 * receive edits and check toggles.
 */
#include "core/grid/TVirtualGridModel.h"

#include <algorithm>

#include <QIcon>

#include "core/data/TDataSet.h"
#include "core/grid/TRowCells.h"

// The internal pointer of a row's index is its parent row, null for top rows, so a row is found as
// Siblings(parent)[row].
struct TVirtualGridModel::TGridRow {
    int ImageIndex = 0;
    // Index among its siblings, kept current so a row finds its own model index at once.
    int Position = 0;
    bool Checked = false;
    // Empty until the first text is written to the row.
    TRowCells Cells;
    TGridRow* Parent = nullptr;
    // Made with the first child: most rows have none, and a list of many rows is lighter
    // without an empty vector in each.
    std::unique_ptr<TRowList> Children;
};

namespace
{

// Only ASCII a to z fold; bytes above 127 compare as they are.
unsigned char FoldAsciiLetter(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

} // namespace

TVirtualGridModel::TVirtualGridModel(QObject* parent) : QAbstractItemModel(parent) {}

TVirtualGridModel::~TVirtualGridModel() = default;

void TVirtualGridModel::BeginUpdate()
{
    // Nested calls are counted; only the matching last EndUpdate flushes.
    ++m_updateCount;
}

void TVirtualGridModel::EndUpdate()
{
    // An unmatched EndUpdate is ignored rather than letting the count wrap.
    if (m_updateCount == 0)
        return;
    if (--m_updateCount == 0)
        Flush();
}

void TVirtualGridModel::Flush()
{
    // Rows appended while batching become visible here in one insert, from the first hidden row to
    // the end.
    if (m_shownRows < TopRowCount()) {
        beginInsertRows({}, m_shownRows, TopRowCount() - 1);
        m_shownRows = TopRowCount();
        endInsertRows();
    }
    if (m_changedFirst >= 0 && ColumnCount() > 0)
        emit dataChanged(index(m_changedFirst, 0), index(m_changedLast, ColumnCount() - 1));
    m_changedFirst = m_changedLast = -1;
}

QModelIndex TVirtualGridModel::TopRow(int row) const
{
    return row >= 0 && row < TopRowCount() ? NodeOf(m_rows[row].get()) : QModelIndex();
}

// A negative row gives row 0, or nothing if the list is empty. A row past the end first appends
// rows up to it, so reading row 10 of 4 rows adds rows 4 to 10.
QModelIndex TVirtualGridModel::LocateRow(int row)
{
    if (row < 0)
        return TopRow(0);
    if (row >= TopRowCount())
        AppendTopRows(row + 1 - TopRowCount());
    return TopRow(row);
}

void TVirtualGridModel::SetTopRowCount(int count)
{
    // Negative counts act as zero, so every row is removed.
    count = std::max(count, 0);
    if (count > TopRowCount())
        AppendTopRows(count - TopRowCount());
    else
        RemoveTopRows(count, TopRowCount() - count);
}

void TVirtualGridModel::InsertTopRows(int position, int count)
{
    // Out-of-range positions and counts below one do nothing; inserting at the end goes through
    // the batching-aware append.
    if (count <= 0 || position < 0 || position > TopRowCount())
        return;
    if (position == TopRowCount()) {
        AppendTopRows(count);
        return;
    }
    // Pending rows are announced first, so the insert below starts from a shown count that matches
    // the rows.
    Flush();
    beginInsertRows({}, position, position + count - 1);
    for (int i = 0; i < count; ++i)
        m_rows.insert(m_rows.begin() + position, std::make_unique<TGridRow>());
    // Rows after the insert move down, so their stored positions are rewritten.
    Renumber(m_rows, position);
    m_shownRows = TopRowCount();
    endInsertRows();
}

void TVirtualGridModel::RemoveTopRows(int position, int count)
{
    // The count is clipped to the rows from position onward: removing 5 from position 8 of 10
    // removes 2.
    position = std::max(position, 0);
    count = std::min(count, TopRowCount() - position);
    if (count <= 0)
        return;
    Flush();
    beginRemoveRows({}, position, position + count - 1);
    m_rows.erase(m_rows.begin() + position, m_rows.begin() + position + count);
    Renumber(m_rows, position);
    m_shownRows = TopRowCount();
    endRemoveRows();
}

void TVirtualGridModel::Clear()
{
    // A reset drops any pending rows and the pending changed range along with the tree.
    beginResetModel();
    m_rows.clear();
    m_shownRows = 0;
    m_changedFirst = m_changedLast = -1;
    endResetModel();
}

QModelIndex TVirtualGridModel::AppendChild(const QModelIndex& parent)
{
    TGridRow* owner = RowAt(parent);
    // An invalid index or one from another model gives no child.
    if (!owner)
        return {};
    auto child = std::make_unique<TGridRow>();
    child->Parent = owner;
    if (!owner->Children)
        owner->Children = std::make_unique<TRowList>();
    child->Position = static_cast<int>(owner->Children->size());
    // A child of a still-hidden top row is not announced; views learn of it together with its top
    // row.
    const bool announce = !Pending(owner);
    if (announce)
        beginInsertRows(NodeOf(owner), child->Position, child->Position);
    owner->Children->push_back(std::move(child));
    if (announce)
        endInsertRows();
    return NodeOf(owner->Children->back().get());
}

AnsiString TVirtualGridModel::Cell(const QModelIndex& node, int column) const
{
    const TGridRow* row = RowAt(node);
    return row ? AnsiString(row->Cells.At(column)) : AnsiString();
}

void TVirtualGridModel::SetCell(const QModelIndex& node, int column, const AnsiString& text)
{
    TGridRow* row = RowAt(node);
    // Negative columns are ignored; a column past the row's count extends the row and leaves the
    // earlier new columns empty.
    if (!row || column < 0)
        return;
    row->Cells.Set(column, text);
    NotifyRowChanged(row);
}

int TVirtualGridModel::Image(const QModelIndex& node) const
{
    const TGridRow* row = RowAt(node);
    return row ? row->ImageIndex : -1;
}

void TVirtualGridModel::SetImage(const QModelIndex& node, int image)
{
    if (TGridRow* row = RowAt(node)) {
        row->ImageIndex = image;
        NotifyRowChanged(row);
    }
}

bool TVirtualGridModel::Checked(const QModelIndex& node) const
{
    const TGridRow* row = RowAt(node);
    return row && row->Checked;
}

void TVirtualGridModel::SetChecked(const QModelIndex& node, bool checked)
{
    if (TGridRow* row = RowAt(node)) {
        row->Checked = checked;
        NotifyRowChanged(row);
    }
}

void TVirtualGridModel::SetColumnCount(int count)
{
    count = std::max(count, 0);
    if (count > ColumnCount()) {
        beginInsertColumns({}, ColumnCount(), count - 1);
        while (m_captions.size() < count)
            m_captions.append(QString());
        endInsertColumns();
    } else if (count < ColumnCount()) {
        beginRemoveColumns({}, count, ColumnCount() - 1);
        m_captions.resize(count);
        endRemoveColumns();
    }
    // m_totalColCount only grows; removing columns leaves it at the largest count seen.
    m_totalColCount = std::max(m_totalColCount, count);
}

AnsiString TVirtualGridModel::GetCells(int column, int row)
{
    // Takes the column before the row, unlike the index calls, and appends rows up to the one
    // read.
    return Cell(LocateRow(row), column);
}

void TVirtualGridModel::SetCells(int column, int row, const AnsiString& text)
{
    SetCell(LocateRow(row), column, text);
}

void TVirtualGridModel::InsertRows(int at, int count)
{
    // Rows go in after at, clamped to the end: with 5 rows, at 2 inserts at 3, at -1 inserts at 1,
    // and at 4 or 5 appends.
    if (at <= TopRowCount())
        InsertTopRows(std::min(std::max(at, 0) + 1, TopRowCount()), count);
}

void TVirtualGridModel::RemoveRows(int at, int count)
{
    // A negative at removes from row 0 with the full count; at equal to the row count removes
    // nothing.
    if (at <= TopRowCount())
        RemoveTopRows(at, count);
}

int TVirtualGridModel::GetImage(int row)
{
    return Image(LocateRow(row));
}

void TVirtualGridModel::SetImage(int row, int image)
{
    SetImage(LocateRow(row), image);
}

bool TVirtualGridModel::GetChecked(int row)
{
    // The check support test runs first, so a read without check support never appends rows.
    return m_checkSupport && Checked(LocateRow(row));
}

void TVirtualGridModel::SetChecked(int row, bool checked)
{
    if (m_checkSupport)
        SetChecked(LocateRow(row), checked);
}

void TVirtualGridModel::GetFromDataSet(TDataSet* data)
{
    const int fieldCount = data->FieldCount();
    Lock();
    // Unlock runs however the load ends, even if a data set call throws.
    struct Unlocker {
        TVirtualGridModel* model;
        ~Unlocker() { model->Unlock(); }
    } unlocker{this};
    Clear();
    SetColCount(fieldCount);
    SetMainColumn(0);
    QList<int> digits;
    for (int i = 0; i < fieldCount; ++i) {
        const TField& field = data->Fields().Fields(i);
        SetCaption(i, field.FieldName());
        digits.append(field.DisplayWidth());
    }
    // Listeners get each field's display width in field order, before any row is filled.
    emit ColumnDigitsWanted(digits);
    int row = 0;
    // SetCells appends each row as it is first reached.
    for (data->First(); !data->Eof(); data->Next(), ++row)
        for (int i = 0; i < fieldCount; ++i)
            SetCells(i, row, data->Fields().Fields(i).AsString());
}

void TVirtualGridModel::TakeContents(TVirtualGridModel& source)
{
    // The old hidden list is kept so columns the source does not hide can be announced as shown
    // again.
    const std::vector<int> wasHidden = m_hiddenColumns;
    beginResetModel();
    source.beginResetModel();
    m_rows = std::move(source.m_rows);
    // A moved-from vector is left valid but unspecified, so it is cleared explicitly.
    source.m_rows.clear();
    source.m_shownRows = 0;
    source.m_changedFirst = source.m_changedLast = -1;
    // Every moved row shows at once, including rows the source was still holding back in a batch.
    m_shownRows = TopRowCount();
    m_changedFirst = m_changedLast = -1;
    m_captions = source.m_captions;
    m_hiddenColumns = source.m_hiddenColumns;
    m_totalColCount = source.m_totalColCount;
    m_checkSupport = source.m_checkSupport;
    m_mainColumn = source.m_mainColumn;
    m_checkColumn = source.m_checkColumn;
    source.endResetModel();
    endResetModel();
    // The grid widget hides its columns as it is told.
    for (int column : wasHidden)
        if (!ColumnHidden(column))
            emit ColumnHiddenChanged(column, false);
    // Every hidden column is announced, including ones that were already hidden before.
    for (int column : m_hiddenColumns)
        emit ColumnHiddenChanged(column, true);
}

void TVirtualGridModel::SetCaption(int column, const AnsiString& caption)
{
    // Columns outside the current count are rejected by setHeaderData and keep no caption.
    setHeaderData(column, Qt::Horizontal, QString::fromStdString(caption), Qt::DisplayRole);
}

bool TVirtualGridModel::ColumnHidden(int column) const
{
    return std::find(m_hiddenColumns.begin(), m_hiddenColumns.end(), column) !=
           m_hiddenColumns.end();
}

void TVirtualGridModel::SetColumnHidden(int column, bool hidden)
{
    // Erasing first keeps a column listed at most once; the signal fires even when nothing
    // changed.
    std::erase(m_hiddenColumns, column);
    if (hidden)
        m_hiddenColumns.push_back(column);
    emit ColumnHiddenChanged(column, hidden);
}

void TVirtualGridModel::SetCheckSupport(bool on)
{
    m_checkSupport = on;
    // Check states and flags depend on this, so every shown cell is reported changed.
    NotifyAllRowsChanged();
}

void TVirtualGridModel::SetMainColumn(int column)
{
    m_mainColumn = column;
    NotifyAllRowsChanged();
}

void TVirtualGridModel::SetCheckColumn(int column)
{
    m_checkColumn = column;
    NotifyAllRowsChanged();
}

// Case-insensitive for ASCII letters only; a text that is a prefix of the other sorts first, so
// "ab" comes before "ABC" (result 2 - 3 = -1).
int TVirtualGridModel::CompareText(std::string_view left, std::string_view right)
{
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int l = FoldAsciiLetter(static_cast<unsigned char>(left[i]));
        const int r = FoldAsciiLetter(static_cast<unsigned char>(right[i]));
        if (l != r)
            return l - r;
    }
    return static_cast<int>(left.size()) - static_cast<int>(right.size());
}

int TVirtualGridModel::CompareRows(const QModelIndex& left, const QModelIndex& right,
                                   int column) const
{
    const TGridRow* l = RowAt(left);
    const TGridRow* r = RowAt(right);
    // A missing row sorts before a present one, and two missing rows are equal.
    if (!l || !r)
        return (l != nullptr) - (r != nullptr);
    return CompareRowData(*l, *r, column);
}

int TVirtualGridModel::CompareRowData(const TGridRow& left, const TGridRow& right, int column)
{
    // Two rows without cells are equal, so the order stays a strict weak ordering.
    if (right.Cells.Empty())
        return left.Cells.Empty() ? 0 : 1;
    // A row with cells follows one without, even when the compared column is empty in both.
    if (left.Cells.Empty())
        return -1;
    return CompareText(left.Cells.At(column), right.Cells.At(column));
}

QModelIndex TVirtualGridModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 carries children.
    if (parent.isValid() && parent.column() != 0)
        return {};
    TGridRow* owner = parent.isValid() ? RowAt(parent) : nullptr;
    if (parent.isValid() && !owner)
        return {};
    const TRowList& rows = Siblings(owner);
    if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0 || column >= ColumnCount())
        return {};
    // The index stores the parent row, not the row, so every sibling index shares one pointer.
    return createIndex(row, column, owner);
}

QModelIndex TVirtualGridModel::parent(const QModelIndex& child) const
{
    const auto* owner = static_cast<const TGridRow*>(child.internalPointer());
    // A null stored parent means a top row, whose parent is the root.
    return child.isValid() && owner ? NodeOf(owner) : QModelIndex();
}

int TVirtualGridModel::rowCount(const QModelIndex& parent) const
{
    // The top level reports only shown rows, so pending rows stay out of views until Flush.
    if (!parent.isValid())
        return m_shownRows;
    if (parent.column() != 0)
        return 0;
    const TGridRow* row = RowAt(parent);
    // Siblings of a row as parent is that row's own child list.
    return row ? static_cast<int>(Siblings(row).size()) : 0;
}

int TVirtualGridModel::columnCount(const QModelIndex&) const
{
    return ColumnCount();
}

QVariant TVirtualGridModel::data(const QModelIndex& index, int role) const
{
    const bool mainColumn = index.column() == m_mainColumn;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return QString::fromStdString(DisplayText(index));
    case Qt::DecorationRole: {
        // Only the main column asks the icon callback, and a null icon becomes no value.
        const QVariant icon = mainColumn && IconOf ? IconOf(NodeOf(RowAt(index))) : QVariant();
        return icon.value<QIcon>().isNull() ? QVariant() : icon;
    }
    case Qt::CheckStateRole:
        if (m_checkSupport && index.column() == CheckColumn())
            return Checked(index) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::AccessibleTextRole:
        return SpokenTextOf ? QVariant(QString::fromStdString(
                                  SpokenTextOf(NodeOf(RowAt(index)), index.column())))
                            : QVariant();
    default:
        return {};
    }
}

bool TVirtualGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Indexes outside this model are refused.
    if (!RowAt(index))
        return false;
    if (role == Qt::EditRole) {
        // The grid keeps nothing typed into it: the text goes to whoever handles it.
        if (TextEdited)
            TextEdited(NodeOf(RowAt(index)), index.column(), value.toString().toStdString());
        // The edit counts as handled even when no handler is set.
        return true;
    }
    if (role == Qt::CheckStateRole && m_checkSupport && index.column() == CheckColumn()) {
        // Only Qt::Checked checks the row, so a partially checked value unchecks it.
        SetChecked(index, value.toInt() == Qt::Checked);
        if (CheckToggled)
            CheckToggled(NodeOf(RowAt(index)));
        return true;
    }
    return false;
}

Qt::ItemFlags TVirtualGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell accepts editing, but edits reach only TextEdited.
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    if (m_checkSupport && index.column() == CheckColumn())
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant TVirtualGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_captions[section];
    // Each column's first sort request is ascending.
    if (role == Qt::InitialSortOrderRole)
        return Qt::AscendingOrder;
    return {};
}

bool TVirtualGridModel::setHeaderData(int section, Qt::Orientation orientation,
                                      const QVariant& value, int role)
{
    // EditRole is accepted too and stored as the same caption.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    m_captions[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

void TVirtualGridModel::sort(int column, Qt::SortOrder order)
{
    // Pending rows are announced first, so the sort moves only rows the views already know.
    Flush();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are matched to their rows before sorting and rebuilt from each row's new
    // position after it, so they follow their rows.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<TGridRow*, int>> rowsBefore;
    rowsBefore.reserve(before.size());
    for (const QModelIndex& node : before)
        rowsBefore.emplace_back(RowAt(node), node.column());
    SortRows(m_rows, column, order);
    QModelIndexList after;
    after.reserve(before.size());
    for (const auto& [row, rowColumn] : rowsBefore)
        after.append(NodeOf(row, rowColumn));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TVirtualGridModel::SortRows(TRowList& rows, int column, Qt::SortOrder order)
{
    // A stable sort with the comparison flipped for descending order, so rows that compare equal
    // keep their order either way.
    std::stable_sort(rows.begin(), rows.end(), [column, order](const auto& l, const auto& r) {
        const int result = CompareRowData(*l, *r, column);
        return order == Qt::AscendingOrder ? result < 0 : result > 0;
    });
    // Positions must match the new order before indexes are rebuilt from them.
    Renumber(rows, 0);
    // Each child list is sorted on its own by the same column and order.
    for (auto& row : rows)
        if (row->Children)
            SortRows(*row->Children, column, order);
}

TVirtualGridModel::TGridRow* TVirtualGridModel::RowAt(const QModelIndex& node) const
{
    // Indexes from another model give null rather than having their pointers read.
    if (!node.isValid() || node.model() != this)
        return nullptr;
    const TRowList& rows = Siblings(static_cast<const TGridRow*>(node.internalPointer()));
    // An index whose row is past its list's end gives null.
    return node.row() < static_cast<int>(rows.size()) ? rows[node.row()].get() : nullptr;
}

QModelIndex TVirtualGridModel::NodeOf(const TGridRow* row, int column) const
{
    // The index is built from the stored position and parent, which is why Renumber must keep
    // positions current.
    return row ? createIndex(row->Position, column, row->Parent) : QModelIndex();
}

const TVirtualGridModel::TRowList& TVirtualGridModel::Siblings(const TGridRow* parent) const
{
    // One shared empty list stands for every row without children, so callers need no null check.
    static const TRowList none;
    if (!parent)
        return m_rows;
    return parent->Children ? *parent->Children : none;
}

bool TVirtualGridModel::Pending(const TGridRow* row) const
{
    // Only the top ancestor's position decides, so rows under a hidden top row stay hidden with
    // it.
    while (row->Parent)
        row = row->Parent;
    return row->Position >= m_shownRows;
}

void TVirtualGridModel::AppendTopRows(int count)
{
    // While batching, rows are added without an announcement and m_shownRows stays behind until
    // Flush.
    const bool announce = !Batching();
    if (announce)
        beginInsertRows({}, TopRowCount(), TopRowCount() + count - 1);
    for (int i = 0; i < count; ++i) {
        m_rows.push_back(std::make_unique<TGridRow>());
        m_rows.back()->Position = TopRowCount() - 1;
    }
    if (announce) {
        m_shownRows = TopRowCount();
        endInsertRows();
    }
}

void TVirtualGridModel::NotifyRowChanged(const TGridRow* row)
{
    if (Pending(row) || ColumnCount() == 0)
        return;
    // Children are announced at once even in a batch; only top rows merge into the changed range.
    if (Batching() && !row->Parent) {
        m_changedFirst =
            m_changedFirst < 0 ? row->Position : std::min(m_changedFirst, row->Position);
        m_changedLast = std::max(m_changedLast, row->Position);
        return;
    }
    emit dataChanged(NodeOf(row), NodeOf(row, ColumnCount() - 1));
}

void TVirtualGridModel::NotifyAllRowsChanged()
{
    // Only shown top rows are reported; child rows are not included in the range.
    if (m_shownRows > 0 && ColumnCount() > 0)
        emit dataChanged(index(0, 0), index(m_shownRows - 1, ColumnCount() - 1));
}

void TVirtualGridModel::Renumber(TRowList& rows, int from)
{
    for (int i = from; i < static_cast<int>(rows.size()); ++i)
        rows[i]->Position = i;
}

AnsiString TVirtualGridModel::DisplayText(const QModelIndex& node) const
{
    // When TextOf is set it supplies all displayed and edit text; the stored cell is used only
    // without it.
    return TextOf ? TextOf(NodeOf(RowAt(node)), node.column()) : Cell(node, node.column());
}
