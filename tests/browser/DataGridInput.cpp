/*
 * Drives a QTableView the way a user's mouse and keyboard would, for tests. OpenEditor scrolls a
 * cell into view, clicks and double-clicks its centre, then takes the editor OpenedEditor finds in
 * the viewport. Type chains that with TypeInto and Return, and waits for the editor to close.
 * Every failure is reported with ADD_FAILURE and a false or null result, so callers can stop
 * without a fatal assertion.
 */
#include "DataGridInput.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "support/UserInput.h"

namespace DataGridInput
{

QLineEdit* OpenEditor(QTableView* grid, int row, int column)
{
    const QModelIndex cell = grid->model()->index(row, column);
    grid->scrollTo(cell);
    const QRect rect = grid->visualRect(cell);
    // Both checks are needed: an index outside the model is invalid, and a cell still off screen
    // after scrollTo has its centre outside the viewport.
    if (!cell.isValid() || !grid->viewport()->rect().contains(rect.center())) {
        ADD_FAILURE() << "cell " << row << ", " << column << " is not shown";
        return nullptr;
    }
    // The first click picks the cell, the double click opens it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    QLineEdit* editor = OpenedEditor(grid);
    // The editor must lie over the clicked point, so that a visible editor of another cell is not
    // taken for this one.
    if (!editor || !editor->geometry().contains(rect.center())) {
        ADD_FAILURE() << "no cell editor opened";
        return nullptr;
    }
    return editor;
}

QLineEdit* OpenedEditor(QTableView* grid)
{
    // The editor opens over its cell, inside the grid.
    for (QLineEdit* child : grid->viewport()->findChildren<QLineEdit*>())
        if (child->isVisible())
            return child;
    return nullptr;
}

// ASCII characters are sent with the key code of their upper-case form, because Qt's letter keys
// share codes with upper-case ASCII ('a' goes as Qt::Key_A with text "a"). Other characters go as
// Qt::Key_unknown carrying only their text.
void TypeInto(QLineEdit* editor, const QString& text)
{
    // With everything selected, the first key replaces the old text instead of adding to it.
    editor->selectAll();
    // Each character as the keyboard sends it, whatever its script.
    for (const QChar c : text)
        UserInput::KeyClick(editor,
                            c.unicode() < 0x80 ? static_cast<Qt::Key>(c.toUpper().unicode())
                                               : Qt::Key_unknown,
                            QString(c));
}

bool Type(QTableView* grid, int row, int column, const QString& text)
{
    QLineEdit* editor = OpenEditor(grid, row, column);
    if (!editor)
        return false;
    TypeInto(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate writes the text and closes its editor once the key is handled.
    const QPointer<QLineEdit> open(editor);
    // The QPointer turns null if the editor is destroyed, so the check never reads a deleted
    // widget.
    if (!QTest::qWaitFor([&] { return !open || !open->isVisible(); })) {
        ADD_FAILURE() << "the cell editor stays open";
        return false;
    }
    return true;
}

bool ChooseFromMenu(QTableView* grid, int row, const QString& entry)
{
    const QRect rect = grid->visualRect(grid->model()->index(row, 0));
    grid->setCurrentIndex(grid->model()->index(row, 0));
    bool chosen = false;
    // The menu runs its own loop: the choice is made from inside it.
    QTimer::singleShot(0, grid, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (action->text() == entry && action->isEnabled()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                chosen = true;
                return;
            }
        // Closing the menu when the entry is missing or disabled ends the menu's loop, so that
        // sendEvent can return.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(),
                            grid->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(grid->viewport(), &event);
    // When the grid opens its menu, sendEvent returns only after the menu's loop has ended, so
    // chosen already holds the timer's outcome.
    if (!chosen)
        ADD_FAILURE() << "the grid's menu offers no enabled \"" << entry.toStdString() << '"';
    return chosen;
}

int ColumnOf(QTableView* grid, const QString& header)
{
    QAbstractItemModel* model = grid->model();
    // Headers are compared exactly; if two headers are equal, the leftmost column is returned.
    for (int column = 0; column < model->columnCount(); ++column)
        if (model->headerData(column, Qt::Horizontal).toString() == header)
            return column;
    return -1;
}

} // namespace DataGridInput
