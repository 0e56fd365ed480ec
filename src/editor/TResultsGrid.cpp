/*
 * A table view whose copy shortcut runs a CopySelection callback set by the caller, and whose
 * cells can open in a read-only line edit.
 */
#include "editor/TResultsGrid.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace
{

// The editor of a cell the user may read and select in, but not change.
class TReadOnlyCellDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        // Read-only, so text can be selected and copied but not typed.
        auto* editor = new QLineEdit(parent);
        editor->setReadOnly(true);
        editor->setFrame(false);
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::DisplayRole).toString());
    }
    // Empty, so closing the editor writes nothing back to the model.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
};

} // namespace

TResultsGrid::TResultsGrid(QWidget* parent) : QTableView(parent) {}

void TResultsGrid::OpenCellsReadOnly()
{
    setItemDelegate(new TReadOnlyCellDelegate(this));
    // The editor opens only on double-click or the platform edit key.
    setEditTriggers(DoubleClicked | EditKeyPressed);
}

void TResultsGrid::copy()
{
    // With no callback set, copying does nothing.
    if (CopySelection)
        CopySelection();
}

void TResultsGrid::keyPressEvent(QKeyEvent* event)
{
    // The copy shortcut is taken here before QTableView handles the key.
    if (event == QKeySequence::Copy) {
        copy();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
