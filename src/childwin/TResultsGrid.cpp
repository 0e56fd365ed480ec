#include "childwin/TResultsGrid.h"

#include <algorithm>

#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "childwin/TDataSetTableModel.h"
#include "childwin/TRowNumbersHeader.h"
#include "core/text/ColorContrast.h"

namespace
{

// A column wider than this for its caption alone is left for the user to widen.
constexpr int WidestCaptionColumn = 400;

class TResultsCellDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A line editor holds at most its maximum length (32,767 characters) and takes minutes to
    // lay out megabytes: a longer value opens read-only on its beginning, so nothing typed
    // writes it back cut short.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line) {
            QStyledItemDelegate::setEditorData(editor, index);
            return;
        }
        const QString value = index.data(Qt::EditRole).toString();
        if (value.size() > line->maxLength())
            line->setReadOnly(true);
        line->setText(value);
    }

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.data(TDataSetTableModel::NullRole).toBool())
            return;
        option->text = TResultsGrid::NullText;
        option->features |= QStyleOptionViewItem::HasDisplay;
        option->font.setItalic(true);
        // Made to read on the row's own colour: a zebra row's is the grid's, not the theme's.
        const QColor row = option->palette.color(option->features & QStyleOptionViewItem::Alternate
                                                     ? QPalette::AlternateBase
                                                     : QPalette::Base);
        option->palette.setColor(
            QPalette::Text,
            ColorContrast::Readable(
                ColorContrast::Over(option->palette.color(QPalette::PlaceholderText), row), row));
    }

  public:
    // An editor closed without a typed change (Tab passing through a cell) leaves the cell as
    // it was: a NULL opens as an empty text, which written back would replace it.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        if (const auto* line = qobject_cast<QLineEdit*>(editor); line && !line->isModified())
            return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// The editor of a cell the user may read and select in, but not change.
class TReadOnlyCellDelegate : public TResultsCellDelegate
{
  public:
    using TResultsCellDelegate::TResultsCellDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setReadOnly(true);
        editor->setFrame(false);
        return editor;
    }
};

} // namespace

TResultsGrid::TResultsGrid(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new TResultsCellDelegate(this));
    setVerticalHeader(new TRowNumbersHeader(this));
}

void TResultsGrid::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    if (!model)
        return;
    // The header lays its sections out afresh on a reset first: it connected before us.
    connect(model, &QAbstractItemModel::modelReset, this, &TResultsGrid::FitColumnsToCaptions);
    FitColumnsToCaptions();
}

void TResultsGrid::FitColumnsToCaptions()
{
    QHeaderView* captions = horizontalHeader();
    for (int column = 0; column < captions->count(); ++column) {
        const int wanted = std::min(captions->sectionSizeHint(column), WidestCaptionColumn);
        if (captions->sectionSize(column) < wanted)
            captions->resizeSection(column, wanted);
    }
}

void TResultsGrid::OpenCellsReadOnly()
{
    setItemDelegate(new TReadOnlyCellDelegate(this));
    setEditTriggers(DoubleClicked | EditKeyPressed);
}

void TResultsGrid::PaintNow()
{
    if (!isVisible())
        return;
    executeDelayedItemsLayout();
    repaint();
}

void TResultsGrid::copy()
{
    if (CopySelection)
        CopySelection();
}

void TResultsGrid::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        copy();
        event->accept();
        return;
    }
    if (DeleteRow && event->key() == Qt::Key_Delete &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        DeleteRow();
        event->accept();
        return;
    }
    // The grid then moves to what is now its last row.
    if (event->key() == Qt::Key_End && event->modifiers().testFlag(Qt::ControlModifier))
        if (TDataSetTableModel* rows = Rows())
            rows->FetchRest();
    QTableView::keyPressEvent(event);
}

TDataSetTableModel* TResultsGrid::Rows() const
{
    QAbstractItemModel* rows = model();
    while (auto* proxy = qobject_cast<QAbstractProxyModel*>(rows))
        rows = proxy->sourceModel();
    return qobject_cast<TDataSetTableModel*>(rows);
}
